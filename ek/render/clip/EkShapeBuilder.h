#pragma once
#include "ek/render/clip/EkPolyProcess.h"

class EkCamera;
class EkClippingShape;

// End of the chain that builds a portal's outline: collects the projected
// triangles into its clipping shape and passes nothing on.
class EkShapeBuilder : public EkPolyProcess {
public:
    EkClippingShape* shape; // owned
    // Multiplies the w of every collected corner. The outline is projected
    // with a tiny near distance so that a portal close to the eye is not cut
    // away; this takes its w back to the near distance of the pass that the
    // outline will clip, so that the outline plane compares like with like.
    float depthScale = 1.0f;

    explicit EkShapeBuilder(EkCamera* camera);
    ~EkShapeBuilder() override;

    void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step) override;
};
