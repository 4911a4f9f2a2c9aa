#pragma once

class GtScreen;
class GtVertex;

// Last link of the polygon clip chain, embedded in every screen: hands the
// triangles of the 3D pipeline to the screen's RenderTriangle.
class GtPolyRender {
public:
    GtScreen* target = nullptr;

    GtPolyRender() = default;
    void Render(const GtVertex& a, const GtVertex& b, const GtVertex& c);
};
