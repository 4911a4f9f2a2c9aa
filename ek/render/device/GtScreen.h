#pragma once
#include <cstdint>
#include "ek/render/device/GtMaterial.h"
#include "ek/render/device/GtPolyRender.h"
#include "ek/render/device/GtTypes.h"
#include "ek/render/device/GtVertex.h"
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkColorInt.h"
#include "ek/scene/math/EkCoord2d.h"

class GtImage;
class GtTexture;

// The render target a device creates. A driver derives its screen from it
// and implements the primitives; the base does nothing in every primitive and
// builds all 2D drawing from two triangles each, clipped to the screen and
// handed to RenderTriangle.
class GtScreen {
public:
    GtPolyRender polyRender;  // end of the clip chain, aimed at this screen
    int width = 0;            // set by the driver from the chosen mode
    int height = 0;
    float fwidth = 0.0f;      // the same sizes as floats: the clipping limits
    float fheight = 0.0f;

    virtual ~GtScreen();                                                          // 0
    virtual void ScreenClear();                                                   // 1
    virtual void ScreenFlip();                                                    // 2
    virtual float ScreenPeekZ(int x, int y);                                      // 3
    virtual void SetZRange(float nearDist, float farDist);                        // 4
    virtual void SetMaterial(const GtMaterial* material);                         // 5
    virtual void SetRenderState(GT_RS state);                                     // 6
    virtual void SetFog(float density);                                           // 7
    virtual void SetFog(const EkColorFlt* color);                                 // 8
    virtual void SetFog(bool on);                                                 // 9
    virtual void SetGamma(float gamma);                                           // 10
    virtual void SetSynch(bool on);                                               // 11
    virtual float GetGamma();                                                     // 12
    virtual bool GetSynch();                                                      // 13
    virtual void DrawPoint(const GtVertex* v, const EkColorFltA* color);          // 14
    virtual void DrawLine(const GtVertex* a, const GtVertex* b, const EkColorFltA* color);  // 15
    virtual void RenderLine(const GtVertex* a, const GtVertex* b);                // 16
    virtual void RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c);  // 17
    virtual void Blit(GtTexture* t, float x, float y, float sx0, float sy0, float sx1, float sy1,
                      EkColorInt color);                                          // 18
    virtual void Blit(GtTexture* t, float x, float y, float sx0, float sy0, float sx1, float sy1);  // 19
    virtual void Blit(GtTexture* t, float x, float y, EkColorInt color);          // 20
    virtual void Blit(GtTexture* t, float x, float y);                            // 21
    virtual void BlitStretch(GtTexture* t, float x, float y, float w, float h, float sx0, float sy0,
                             float sx1, float sy1, EkColorInt color);             // 22
    virtual void BlitStretch(GtTexture* t, float x, float y, float w, float h, float sx0, float sy0,
                             float sx1, float sy1);                               // 23
    virtual void BlitStretch(GtTexture* t, float x, float y, float w, float h, EkColorInt color);  // 24
    virtual void BlitStretch(GtTexture* t, float x, float y, float w, float h);   // 25
    virtual void BlitStretchRotated(GtTexture* t, float x, float y, float dx, float dy, float w,
                                    float h, float sx0, float sy0, float sx1, float sy1,
                                    EkColorInt color);                            // 26
    virtual void Fill(EkColorInt color, EkCoord2d* const corners, GT_ALPHA alpha);  // 27
    virtual void Fill(EkColorInt color, EkCoord2d* const corners);                // 28
    virtual void Fill(EkColorInt color, float x, float y, float w, float h, GT_ALPHA alpha);  // 29
    virtual void Fill(EkColorInt color, float x, float y, float w, float h);      // 30
    virtual void ClearZ(float x, float y, float w, float h);                      // 31
    virtual GtImage* Capture(GtImage* image);                                     // 32

    // Reference forms of the two calls the game's own drawing makes.
    void SetMaterial(const GtMaterial& material) { SetMaterial(&material); }
    void RenderTriangle(const GtVertex& a, const GtVertex& b, const GtVertex& c) { RenderTriangle(&a, &b, &c); }

    GtScreen(const GtScreen&) = delete;
    GtScreen& operator=(const GtScreen&) = delete;

protected:
    friend class GtTiltedFont;  // builds and clips its underline bars like the 2D primitives

    GtScreen();

    // A 2D vertex: w = 1, the colour in r, g, b, a and its w-weighted copy.
    static GtVertex Vertex2d(float x, float y, EkColorInt color);
    // Clips a screen-space triangle to the screen rectangle from clipping
    // edge `edge` on (callers pass 0) and hands the pieces to RenderTriangle.
    void ClipPoly(GtVertex& a, GtVertex& b, GtVertex& c, int edge);
    // Fills out with the point where a-b crosses clipping edge `edge`.
    void ClipLine(GtVertex& a, GtVertex& b, GtVertex& out, int edge);

private:
    // Two flat, untextured triangles (v0, v1, v2) and (v0, v2, v3).
    void FillQuad(GtVertex (&v)[4], GT_ALPHA alpha);
    // The texel rectangle (sx0, sy0)-(sx1, sy1) on the quadrilateral spanned
    // from (x, y) by w along the unit direction (dx, dy) and h along its
    // perpendicular (-dy, dx).
    void BlitQuad(GtTexture* t, float x, float y, float dx, float dy, float w, float h, float sx0, float sy0,
                  float sx1, float sy1, EkColorInt color);
};
