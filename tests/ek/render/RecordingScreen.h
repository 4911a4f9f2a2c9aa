#pragma once
#include <vector>

#include "ek/render/device/GtScreen.h"

// A screen that draws nothing and records what reaches the driver level:
// materials, render states and clipped triangles, in call order.
class RecordingScreen : public GtScreen {
public:
    enum Kind { kMaterial, kState, kTriangle };
    struct Event {
        Kind kind;
        GtMaterial material;
        GT_RS state;
        GtVertex v[3];
    };

    RecordingScreen(int w, int h)
    {
        width = w;
        height = h;
        fwidth = float(w);
        fheight = float(h);
    }

    void SetMaterial(const GtMaterial* m) override
    {
        Event e{};
        e.kind = kMaterial;
        e.material = *m;
        events.push_back(e);
        current = *m;
    }
    void SetRenderState(GT_RS s) override
    {
        Event e{};
        e.kind = kState;
        e.state = s;
        events.push_back(e);
    }
    void RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c) override
    {
        Event e{};
        e.kind = kTriangle;
        e.material = current;
        e.v[0] = *a;
        e.v[1] = *b;
        e.v[2] = *c;
        events.push_back(e);
    }

    std::vector<Event> Triangles() const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.kind == kTriangle)
                out.push_back(e);
        return out;
    }

    // Reaches the protected clipper for the clipping tests.
    void Clip(GtVertex a, GtVertex b, GtVertex c) { ClipPoly(a, b, c, 0); }

    std::vector<Event> events;
    GtMaterial current;
};
