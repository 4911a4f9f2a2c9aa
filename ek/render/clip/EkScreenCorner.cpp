/*
 * Builds corners that are already in screen space and feeds their triangles into the camera's clip
 * chain, past the distance clip.
 */
#include "ek/render/clip/EkScreenCorner.h"

#include "ek/render/camera/EkCameraData.h"
#include "ek/render/clip/EkDistClip.h"

void EkSetScreenCorner(EkPolyVertex& v, float x, float y, float w, float z, float u, float tv, const EkColorFltA& c)
{
    // The screen position lives only in gt. Running Project on such a corner would move it to the
    // camera's centre, since x and y are zero here.
    v.x = 0.0f;
    v.y = 0.0f;
    v.z = z;
    GtVertex& g = v.gt;
    g.hasColor = g.hasAlpha = g.hasTex1 = 1;
    g.hasTex3 = 0;
    g.flag5 = 0;
    g.depthDone = g.projected = 1;
    g.x = x;
    g.y = y;
    g.z = z;
    g.w = w;
    g.r = c.r;
    g.g = c.g;
    g.b = c.b;
    g.a = c.a;
    g.rw = c.r * w;
    g.gw = c.g * w;
    g.bw = c.b * w;
    g.aw = c.a * w;
    g.tex1 = GtTexCoord{u, tv, u * w, tv * w};
    g.tex2 = g.tex3 = GtTexCoord{0.0f, 0.0f, 0.0f, 0.0f};
}

void EkClipScreenTriangle(EkCameraData* camera, EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c)
{
    // With no distance clip, or no link after it, the triangle is dropped.
    EkPolyProcess* entry = camera->distClip ? camera->distClip->next : nullptr;
    if (entry)
        entry->ProcessPoly(a, b, c, 0);
}
