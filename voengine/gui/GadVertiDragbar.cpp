#include "voengine/gui/GadVertiDragbar.h"

#include "ek/render/GtScreen.h"
#include "ek/render/GtTexture.h"
#include "ek/render/GtTextureGroup.h"
#include "voengine/core/NfMain.h"
#include "voengine/gui/GuiPixels.h"

namespace {

struct Parts {
    GtTexture* marker;
    GtTexture* up;
    GtTexture* down;
    GtTexture* rail;
    bool Complete() const { return marker && up && down && rail; }
};

Parts Textures()
{
    return {GtTextureReference::GetTexture(VoWindow::GetWindowTexture(30, "scrollbarmarker_2")),
            GtTextureReference::GetTexture(VoWindow::GetWindowTexture(31, "scroll_up")),
            GtTextureReference::GetTexture(VoWindow::GetWindowTexture(32, "scroll_down")),
            GtTextureReference::GetTexture(VoWindow::GetWindowTexture(33, "scrollbar_vert"))};
}

// a <= p < a + n, in whole pixels.
bool Within(float p, float a, int n)
{
    const long long d = (long long)GuiWhole(p) - GuiWhole(a);
    return d >= 0 && d < n;
}

} // namespace

GadVertiDragbar::GadVertiDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback)
    : GadDragbar(x, y, parentHandle, callback)
{
    // The bar is as wide as its arrows from the start, so that a frame
    // measures it right before it is first drawn.
    const Parts t = Textures();
    SetSize(EkCoord2d(t.up ? float(t.up->GetOriginalWidth()) : 0.0f, length));
    m_layoutName = "GadVertiDragbar";
}

GadVertiDragbar::~GadVertiDragbar()
{
    if (VoWindow* parent = GetParentWin())
        if (parent->GetVertiScrollbar() == this)
            parent->SetVertiScrollbar(nullptr);
}

void GadVertiDragbar::Render(GtScreen* screen)
{
    const Parts t = Textures();
    if (!t.Complete() || !screen)
        return;
    const EkCoord2d at = GetClientScreenPos();
    const float x = float(GuiWhole(at.x)), y = float(GuiWhole(at.y));
    SetSize(EkCoord2d(float(t.up->GetOriginalWidth()), GetSize().y));
    const float h = float(GuiWhole(GetSize().y));
    const float uh = float(t.up->GetOriginalHeight()), dh = float(t.down->GetOriginalHeight());
    const float mh = float(t.marker->GetOriginalHeight());
    const float railW = float(t.rail->GetOriginalWidth());
    const float l = h - uh - dh;
    screen->Blit(t.up, x, y);
    screen->Blit(t.down, x, y + h - uh);
    // The rail's texels repeat along the bar.
    screen->BlitStretch(t.rail, x, y + uh, railW, l, 0.0f, 0.0f, railW, l);
    if (m_markerDragged && IsActive() && l - mh > 0.0f)
        if (NfMain* main = NfMain::Get())
            SetValue(((main->GetMousePos().y - y) - uh) / (l - mh));
    screen->Blit(t.marker, x, y + uh + (l - mh) * m_value);
}

bool GadVertiDragbar::IsInsideDec(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.up || !IsVisible())
        return false;
    const EkCoord2d at = GetClientScreenPos();
    return Within(point.x, at.x, t.up->GetOriginalWidth()) && Within(point.y, at.y, t.up->GetOriginalHeight());
}

bool GadVertiDragbar::IsInsideInc(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.down || !IsVisible())
        return false;
    const EkCoord2d at = GetClientScreenPos();
    const int dh = t.down->GetOriginalHeight();
    const float y0 = float(GuiWhole(at.y) + GuiWhole(GetSize().y) - dh);
    return Within(point.x, at.x, t.down->GetOriginalWidth()) && Within(point.y, y0, dh);
}

bool GadVertiDragbar::IsInsideRail(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.Complete() || !IsVisible())
        return false;
    const EkCoord2d at = GetClientScreenPos();
    const int uh = t.up->GetOriginalHeight();
    const int l = GuiWhole(GetSize().y) - uh - t.down->GetOriginalHeight();
    return Within(point.x, at.x, t.rail->GetOriginalWidth()) && Within(point.y, float(GuiWhole(at.y) + uh), l);
}

void GadVertiDragbar::Input(InputEvent* event)
{
    const EkCoord2d p = NfMain::Get() ? NfMain::Get()->GetMousePos() : EkCoord2d();
    DragbarInput(event, 200, 208, IsInsideInc(p), IsInsideDec(p), IsInsideRail(p));
}
