#pragma once
#include <cstdint>

// One texture coordinate set of a vertex: u, v from 0 to 1 across the whole
// picture as stored in its file, and the same multiplied by w.
struct GtTexCoord {
    float u, v;
    float uw, vw;
};

// A screen-space vertex. The constructor clears the seven flags only; every
// other member is undefined until written.
class GtVertex {
public:
    uint8_t hasColor;   // r, g, b are valid
    uint8_t hasAlpha;   // a is valid
    uint8_t hasTex1;    // tex1 is valid
    uint8_t hasTex3;    // tex3 is valid
    uint8_t flag5;      // not interpreted; leave cleared
    uint8_t depthDone;  // w has been computed by the 3D pipeline
    uint8_t projected;  // x, y and the w-weighted copies are valid

    float x, y;         // screen pixels, y downwards
    float z;            // camera-space depth
    float r, g, b, a;   // colour, 0 to 1
    float rw, gw, bw, aw;  // the colour times w
    GtTexCoord tex1;    // the material's texture
    GtTexCoord tex2;    // second texture: no flag, never interpolated by clipping
    GtTexCoord tex3;    // environment map
    float w;            // reciprocal depth: 1 for 2D drawing, 0 at the far limit

    GtVertex() : hasColor(0), hasAlpha(0), hasTex1(0), hasTex3(0), flag5(0), depthDone(0), projected(0) {}

    // Sets this vertex's attributes at parameter t between a and b. Position,
    // z, w, tex2, flag5 and depthDone are left to the caller.
    void ClipFrom(const GtVertex& a, const GtVertex& b, float t);
};
