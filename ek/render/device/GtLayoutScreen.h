#pragma once
#include "ek/render/device/GtScreen.h"

// A fixed-size layout drawn on a screen of another size: every position is
// scaled by one factor on both axes, the largest that fits the layout into
// the target, and the layout is centred on it. Drawing is clipped to the
// layout's edge: what the layout does not cover keeps what the target has
// there. Drawing on it is drawing on the
// target; its own width and height are the layout's, so that code written
// for the layout's size (clipping, fonts, cameras) works unchanged.
class GtLayoutScreen : public GtScreen {
public:
    // Where the layout lands on a target of a given size.
    struct Fit {
        float scale = 1.0f;
        float x = 0.0f, y = 0.0f;  // the layout's top-left corner on the target
    };

    GtLayoutScreen(float layoutWidth, float layoutHeight);

    static Fit FitOf(float targetWidth, float targetHeight, float layoutWidth, float layoutHeight);
    // A target position in the layout's pixels, and back.
    static EkCoord2d ToLayout(const Fit& fit, EkCoord2d target);
    static EkCoord2d ToTarget(const Fit& fit, EkCoord2d layout);

    // Draws on the target from now on. Returns where to draw the layout:
    // the target itself when it has the layout's size (nothing to scale),
    // else this screen. Null for no target.
    GtScreen* Aim(GtScreen* target);
    GtScreen* GetTarget() const { return m_target; }
    const Fit& GetFit() const { return m_fit; }

    void ScreenClear() override;
    void ScreenFlip() override;
    float ScreenPeekZ(int x, int y) override;
    void SetZRange(float nearDist, float farDist) override;
    void SetMaterial(const GtMaterial* material) override;
    void SetRenderState(GT_RS state) override;
    void SetFog(float density) override;
    void SetFog(const EkColorFlt* color) override;
    void SetFog(bool on) override;
    void SetGamma(float gamma) override;
    void SetSynch(bool on) override;
    float GetGamma() override;
    bool GetSynch() override;
    void DrawPoint(const GtVertex* v, const EkColorFltA* color) override;
    void DrawLine(const GtVertex* a, const GtVertex* b, const EkColorFltA* color) override;
    void RenderLine(const GtVertex* a, const GtVertex* b) override;
    void RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c) override;
    using GtScreen::RenderTriangle;
    using GtScreen::SetMaterial;
    // Blits and fills are the base's: triangles clipped to the layout's
    // edge, which reach the target through RenderTriangle.
    void ClearZ(float x, float y, float w, float h) override;
    GtImage* Capture(GtImage* image) override;

private:
    float X(float x) const { return m_fit.x + x * m_fit.scale; }
    float Y(float y) const { return m_fit.y + y * m_fit.scale; }
    GtVertex Scaled(const GtVertex& v) const;

    GtScreen* m_target = nullptr;
    Fit m_fit;
};
