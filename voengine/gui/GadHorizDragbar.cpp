#include "voengine/gui/GadHorizDragbar.h"

#include "ek/render/GtScreen.h"
#include "ek/render/GtTexture.h"
#include "ek/render/GtTextureGroup.h"
#include "voengine/core/NfMain.h"
#include "voengine/gui/GuiPixels.h"

namespace {

struct Parts {
    GtTexture* marker;
    GtTexture* left;
    GtTexture* right;
    GtTexture* rail;
    bool Complete() const { return marker && left && right && rail; }
};

Parts Textures()
{
    return {GtTextureReference::GetTexture(VoWindow::GetWindowTexture(26, "scrollbarmarker")),
            GtTextureReference::GetTexture(VoWindow::GetWindowTexture(27, "scroll_left")),
            GtTextureReference::GetTexture(VoWindow::GetWindowTexture(28, "scroll_right")),
            GtTextureReference::GetTexture(VoWindow::GetWindowTexture(29, "scrollbar_horiz"))};
}

// a <= p < a + n, in whole pixels.
bool Within(float p, float a, int n)
{
    const long long d = (long long)GuiWhole(p) - GuiWhole(a);
    return d >= 0 && d < n;
}

} // namespace

GadHorizDragbar::GadHorizDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback)
    : GadDragbar(x, y, parentHandle, callback)
{
    // The bar is as high as its arrows from the start, so that a frame
    // measures it right before it is first drawn.
    const Parts t = Textures();
    SetSize(EkCoord2d(length, t.left ? float(t.left->GetOriginalHeight()) : 0.0f));
    m_layoutName = "GadHorizDragbar";
}

GadHorizDragbar::~GadHorizDragbar()
{
    if (VoWindow* parent = GetParentWin())
        if (parent->GetHorizScrollbar() == this)
            parent->SetHorizScrollbar(nullptr);
}

void GadHorizDragbar::Render(GtScreen* screen)
{
    const Parts t = Textures();
    if (!t.Complete() || !screen)
        return;
    const EkCoord2d at = GetClientScreenPos();
    const float x = float(GuiWhole(at.x)), y = float(GuiWhole(at.y));
    SetSize(EkCoord2d(GetSize().x, float(t.left->GetOriginalHeight())));
    const float w = float(GuiWhole(GetSize().x));
    const float lw = float(t.left->GetOriginalWidth()), rw = float(t.right->GetOriginalWidth());
    const float mw = float(t.marker->GetOriginalWidth());
    const float railH = float(t.rail->GetOriginalHeight());
    const float l = w - lw - rw;
    screen->Blit(t.left, x, y);
    // The right arrow is placed by the left one's width.
    screen->Blit(t.right, x + w - lw, y);
    // The rail's texels repeat along the bar.
    screen->BlitStretch(t.rail, x + lw, y, l, railH, 0.0f, 0.0f, l, railH);
    if (m_markerDragged && IsActive() && l - mw > 0.0f)
        if (NfMain* main = NfMain::Get())
            SetValue(((main->GetMousePos().x - x) - lw) / (l - mw));
    screen->Blit(t.marker, x + lw + (l - mw) * m_value, y);
}

bool GadHorizDragbar::IsInsideDec(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.left || !IsVisible())
        return false;
    const EkCoord2d at = GetClientScreenPos();
    return Within(point.x, at.x, t.left->GetOriginalWidth()) && Within(point.y, at.y, t.left->GetOriginalHeight());
}

bool GadHorizDragbar::IsInsideInc(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.right || !IsVisible())
        return false;
    const EkCoord2d at = GetClientScreenPos();
    const int rw = t.right->GetOriginalWidth();
    const float x0 = float(GuiWhole(at.x) + GuiWhole(GetSize().x) - rw);
    return Within(point.x, x0, rw) && Within(point.y, at.y, t.right->GetOriginalHeight());
}

bool GadHorizDragbar::IsInsideRail(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.Complete() || !IsVisible())
        return false;
    const EkCoord2d at = GetClientScreenPos();
    const int lw = t.left->GetOriginalWidth();
    const int l = GuiWhole(GetSize().x) - lw - t.right->GetOriginalWidth();
    return Within(point.x, float(GuiWhole(at.x) + lw), l) && Within(point.y, at.y, t.rail->GetOriginalHeight());
}

void GadHorizDragbar::Input(InputEvent* event)
{
    const EkCoord2d p = NfMain::Get() ? NfMain::Get()->GetMousePos() : EkCoord2d();
    DragbarInput(event, 203, 205, IsInsideInc(p), IsInsideDec(p), IsInsideRail(p));
}
