#pragma once
#include "ek/render/clip/EkPolyProcess.h"

// Counts the triangles that reach it and passes them on (when linked).
class EkPolyCounter : public EkPolyProcess {
public:
    int count = 0;

    EkPolyCounter() = default;
    void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step) override;
};
