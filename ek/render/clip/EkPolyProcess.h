#pragma once

class EkPolyVertex;

// A link of the polygon clip chain. Each link takes a triangle, does its
// work and hands the triangle, or the pieces it cut it into, to `next`.
// `step` is the link's own progress through its clipping planes; a triangle
// enters every link with step 0.
class EkPolyProcess {
public:
    EkPolyProcess* next = nullptr;

    EkPolyProcess() = default;
    virtual ~EkPolyProcess() = default;
    EkPolyProcess(const EkPolyProcess&) = delete;
    EkPolyProcess& operator=(const EkPolyProcess&) = delete;

    virtual void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step) = 0;
    // True when the triangle can be dropped at once.
    virtual bool DiscardPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c);
};
