/*
 * Lets drawing laid out for one fixed size appear on a target screen of another size, scaled
 * evenly and centred. Aim picks the target and works out the fit, so it has to run before anything
 * is drawn and again when the target's size changes. Drawing calls then pass on scaled copies of
 * their vertices, while state calls go to the target unchanged. With no target, drawing and state
 * calls do nothing and the queries return fixed values.
 */
#include "ek/render/device/GtLayoutScreen.h"

#include <algorithm>
#include <cassert>

GtLayoutScreen::GtLayoutScreen(float layoutWidth, float layoutHeight)
{
    // Both sizes end up as divisors in FitOf.
    assert(layoutWidth > 0.0f && layoutHeight > 0.0f);
    width = int(layoutWidth);
    height = int(layoutHeight);
    fwidth = layoutWidth;
    fheight = layoutHeight;
}

GtLayoutScreen::Fit GtLayoutScreen::FitOf(float targetWidth, float targetHeight, float layoutWidth,
                                          float layoutHeight)
{
    Fit fit;
    // An empty size returns the default Fit and avoids a division by zero.
    if (targetWidth <= 0.0f || targetHeight <= 0.0f || layoutWidth <= 0.0f || layoutHeight <= 0.0f)
        return fit;
    // The smaller ratio makes the whole layout fit and leaves bars on the other axis. An 800 x 600
    // layout on a 1920 x 1080 target gets min(2.4, 1.8) = 1.8, is 1440 wide and starts at x 240.
    fit.scale = std::min(targetWidth / layoutWidth, targetHeight / layoutHeight);
    // Whole pixels for the corner: the layout's pixel edges stay sharp
    // where the scale is whole.
    fit.x = float(int((targetWidth - layoutWidth * fit.scale) * 0.5f));
    fit.y = float(int((targetHeight - layoutHeight * fit.scale) * 0.5f));
    return fit;
}

EkCoord2d GtLayoutScreen::ToLayout(const Fit& fit, EkCoord2d target)
{
    // The inverse of ToTarget, needing a non-zero scale. With scale 1.8 and corner x 240, target x
    // 420 maps back to layout x 100.
    return EkCoord2d((target.x - fit.x) / fit.scale, (target.y - fit.y) / fit.scale);
}

EkCoord2d GtLayoutScreen::ToTarget(const Fit& fit, EkCoord2d layout)
{
    return EkCoord2d(fit.x + layout.x * fit.scale, fit.y + layout.y * fit.scale);
}

// Returns the screen to draw on: the target itself when its whole-pixel size equals the layout's,
// which skips the vertex copies, otherwise this object. A null target gives null and leaves the
// old fit in place, which the null checks in the drawing calls keep from being used.
GtScreen* GtLayoutScreen::Aim(GtScreen* target)
{
    m_target = target;
    if (!target)
        return nullptr;
    m_fit = FitOf(target->fwidth, target->fheight, fwidth, fheight);
    if (target->width == width && target->height == height)
        return target;
    return this;
}

GtVertex GtLayoutScreen::Scaled(const GtVertex& v) const
{
    // Works on a copy so that the caller's vertex keeps its layout position. Only x and y change;
    // depth, w and the w-weighted values carry over as they are.
    GtVertex s = v;
    s.x = X(v.x);
    s.y = Y(v.y);
    return s;
}

void GtLayoutScreen::ScreenClear()
{
    if (m_target)
        m_target->ScreenClear();
}

void GtLayoutScreen::ScreenFlip()
{
    if (m_target)
        m_target->ScreenFlip();
}

float GtLayoutScreen::ScreenPeekZ(int x, int y)
{
    // The scaled position is cut to a whole target pixel. Without a target the answer is 1.
    return m_target ? m_target->ScreenPeekZ(int(X(float(x))), int(Y(float(y)))) : 1.0f;
}

void GtLayoutScreen::SetZRange(float nearDist, float farDist)
{
    if (m_target)
        m_target->SetZRange(nearDist, farDist);
}

void GtLayoutScreen::SetMaterial(const GtMaterial* material)
{
    if (m_target)
        m_target->SetMaterial(material);
}

void GtLayoutScreen::SetRenderState(GT_RS state)
{
    if (m_target)
        m_target->SetRenderState(state);
}

void GtLayoutScreen::SetFog(float density)
{
    if (m_target)
        m_target->SetFog(density);
}

void GtLayoutScreen::SetFog(const EkColorFlt* color)
{
    if (m_target)
        m_target->SetFog(color);
}

void GtLayoutScreen::SetFog(bool on)
{
    if (m_target)
        m_target->SetFog(on);
}

void GtLayoutScreen::SetGamma(float gamma)
{
    if (m_target)
        m_target->SetGamma(gamma);
}

void GtLayoutScreen::SetSynch(bool on)
{
    if (m_target)
        m_target->SetSynch(on);
}

float GtLayoutScreen::GetGamma() { return m_target ? m_target->GetGamma() : 1.0f; }

bool GtLayoutScreen::GetSynch() { return m_target ? m_target->GetSynch() : true; }

void GtLayoutScreen::DrawPoint(const GtVertex* v, const EkColorFltA* color)
{
    // A missing target or vertex drops the call before anything is dereferenced; the other vertex
    // calls below do the same.
    if (!m_target || !v)
        return;
    const GtVertex s = Scaled(*v);
    m_target->DrawPoint(&s, color);
}

void GtLayoutScreen::DrawLine(const GtVertex* a, const GtVertex* b, const EkColorFltA* color)
{
    if (!m_target || !a || !b)
        return;
    const GtVertex sa = Scaled(*a), sb = Scaled(*b);
    m_target->DrawLine(&sa, &sb, color);
}

void GtLayoutScreen::RenderLine(const GtVertex* a, const GtVertex* b)
{
    if (!m_target || !a || !b)
        return;
    const GtVertex sa = Scaled(*a), sb = Scaled(*b);
    m_target->RenderLine(&sa, &sb);
}

void GtLayoutScreen::RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c)
{
    if (!m_target || !a || !b || !c)
        return;
    const GtVertex sa = Scaled(*a), sb = Scaled(*b), sc = Scaled(*c);
    m_target->RenderTriangle(&sa, &sb, &sc);
}

void GtLayoutScreen::ClearZ(float x, float y, float w, float h)
{
    // The corner is scaled and shifted, but the size is only scaled: at scale 1.8 a width of 100
    // becomes 180, whatever the offset of the fit.
    if (m_target)
        m_target->ClearZ(X(x), Y(y), w * m_fit.scale, h * m_fit.scale);
}

// The target handles the capture directly; nothing is scaled back to the layout size here.
GtImage* GtLayoutScreen::Capture(GtImage* image) { return m_target ? m_target->Capture(image) : nullptr; }
