/*
 * Runs a bar with two arrows and a marker, laid along either axis by one set of code. Input turns
 * keys, arrow clicks and the wheel into steps, while a press on the rail only starts a drag.
 * Render then follows the pointer for as long as the drag lasts, so dragging changes the value and
 * sends events during drawing. All these paths end in SetValue, which limits the value and reports
 * real changes. Sizes come from the textures, which are looked up anew on each use.
 */
#include "voengine/gui/GadDragbar.h"
#include "voengine/gui/VoWindowEvent.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GuiPixels.h"

#include <cassert>

// The bar's textures; drawing needs all four.
struct GadDragbar::Parts {
    GtTexture* marker;
    GtTexture* dec;
    GtTexture* inc;
    GtTexture* rail;
    bool Complete() const { return marker && dec && inc && rail; }
};

namespace {

// a <= p < a + n, in whole pixels.
bool Within(float p, float a, int n)
{
    // Both places are rounded before they are compared, and the difference is taken in long long
    // so that it cannot overflow. A length of 0 or less contains no point.
    const long long d = (long long)GuiWhole(p) - GuiWhole(a);
    return d >= 0 && d < n;
}

// Lengths and places are worked out along the bar (u) and across it (v);
// these turn them into screen x and y and back.
struct Turn {
    bool vertical;
    float U(const EkCoord2d& p) const { return vertical ? p.y : p.x; }
    float V(const EkCoord2d& p) const { return vertical ? p.x : p.y; }
    EkCoord2d Screen(float u, float v) const { return vertical ? EkCoord2d(v, u) : EkCoord2d(u, v); }
    int Along(const GtTexture* t) const { return vertical ? t->GetOriginalHeight() : t->GetOriginalWidth(); }
    int Across(const GtTexture* t) const { return vertical ? t->GetOriginalWidth() : t->GetOriginalHeight(); }
};

} // namespace

// The bar keeps a reference to axis, not a copy, so the Axis must live at least as long as the
// bar.
GadDragbar::GadDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback,
                       const Axis& axis)
    : VoWindow(VOWINDOWSTYLE_PLAIN, callback, parentHandle), m_axis(axis)
{
    SetPos(EkCoord2d(x, y));
    SetFillColor(EkColorInt(0u));
    // The bar is as thick as its arrows from the start, so that a frame
    // measures it right before it is first drawn.
    const Turn turn{m_axis.vertical};
    const Parts t = Textures();
    SetSize(turn.Screen(length, t.dec ? float(turn.Across(t.dec)) : 0.0f));
    m_layoutName = m_axis.layoutName;
}

GadDragbar::Parts GadDragbar::Textures() const
{
    // The order of m_axis.textures and of the ids must match the fields of Parts: marker,
    // decrement, increment, rail.
    GtTexture* t[4];
    for (int i = 0; i < 4; ++i)
        t[i] = GtTextureReference::GetTexture(
            GetWindowTexture(VoWindowTextureAt(m_axis.firstTexture, i), m_axis.textures[i]));
    return {t[0], t[1], t[2], t[3]};
}

void GadDragbar::SetValue(float value)
{
    // Written as a negation because every comparison with NaN is false, which sends NaN into this
    // branch.
    if (!(value >= 0.0f))
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    // An unchanged value sends nothing, so a drag that Render repeats each frame stays quiet while
    // the pointer rests.
    if (value == m_value)
        return;
    // Stored before the event goes out, so a handler that calls GetValue already sees the new
    // value. The event points at the member itself, not at a copy.
    m_value = value;
    assert(m_value >= 0.0f && m_value <= 1.0f);
    SendWindowEvent(VOWINDOWEVENT_DRAG, &m_value);
}

void GadDragbar::SetSteps(float count)
{
    // Fewer than two positions leave no step (no count of steps goes
    // backwards).
    m_step = count > 1.0f ? 1.0f / (count - 1.0f) : 0.0f;
}

bool GadDragbar::ReqDeactivate()
{
    m_markerDragged = false;
    return true;
}

void GadDragbar::Render(GtScreen* screen)
{
    const Parts t = Textures();
    if (!t.Complete() || !screen)
        return;
    const Turn turn{m_axis.vertical};
    const EkCoord2d at = GetClientScreenPos();
    const float u = float(GuiWhole(turn.U(at))), v = float(GuiWhole(turn.V(at)));
    // Only the thickness is taken from the arrow again; the length along the axis is kept.
    SetSize(turn.Screen(turn.U(GetSize()), float(turn.Across(t.dec))));
    const float length = float(GuiWhole(turn.U(GetSize())));
    const float decLength = float(turn.Along(t.dec)), incLength = float(turn.Along(t.inc));
    const float markerLength = float(turn.Along(t.marker));
    const float railThickness = float(turn.Across(t.rail));
    const float l = length - decLength - incLength;
    const auto blit = [&](GtTexture* texture, float along) {
        const EkCoord2d p = turn.Screen(along, v);
        screen->Blit(texture, p.x, p.y);
    };
    blit(t.dec, u);
    // The increment arrow is placed by the decrement arrow's length.
    blit(t.inc, u + length - decLength);
    // The rail's texels repeat along the bar.
    const EkCoord2d rail = turn.Screen(u + decLength, v), railSize = turn.Screen(l, railThickness);
    screen->BlitStretch(t.rail, rail.x, rail.y, railSize.x, railSize.y, 0.0f, 0.0f, railSize.x, railSize.y);
    // The marker's start edge is put at the pointer. With a length of 200, arrows of 16 and a
    // marker of 20, the rail is 168 and the marker can travel 148; a pointer 90 from the start
    // gives (90 - 16) / 148 = 0.5. The test for a positive travel prevents a division by zero, and
    // SetValue limits pointers beyond the rail.
    if (m_markerDragged && IsActive() && l - markerLength > 0.0f)
        if (NfMain* main = NfMain::Get())
            SetValue(((turn.U(main->GetMousePos()) - u) - decLength) / (l - markerLength));
    // Drawn after the drag is applied, so the marker shows the new value in the same frame: 0.5
    // puts it at 16 + 74 = 90 in the example above.
    blit(t.marker, u + decLength + (l - markerLength) * m_value);
}

bool GadDragbar::IsInsideDec(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.dec || !IsVisible())
        return false;
    const EkCoord2d at = GetClientScreenPos();
    // This arrow starts at the client origin on both axes, so plain x and y do without a Turn.
    return Within(point.x, at.x, t.dec->GetOriginalWidth()) && Within(point.y, at.y, t.dec->GetOriginalHeight());
}

bool GadDragbar::IsInsideInc(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.inc || !IsVisible())
        return false;
    const Turn turn{m_axis.vertical};
    const EkCoord2d at = GetClientScreenPos();
    const int incLength = turn.Along(t.inc);
    const float start = float(GuiWhole(turn.U(at)) + GuiWhole(turn.U(GetSize())) - incLength);
    return Within(turn.U(point), start, incLength) && Within(turn.V(point), turn.V(at), turn.Across(t.inc));
}

bool GadDragbar::IsInsideRail(const EkCoord2d& point)
{
    const Parts t = Textures();
    if (!t.Complete() || !IsVisible())
        return false;
    const Turn turn{m_axis.vertical};
    const EkCoord2d at = GetClientScreenPos();
    const int decLength = turn.Along(t.dec);
    const int l = GuiWhole(turn.U(GetSize())) - decLength - turn.Along(t.inc);
    return Within(turn.U(point), float(GuiWhole(turn.U(at)) + decLength), l) &&
           Within(turn.V(point), turn.V(at), turn.Across(t.rail));
}

void GadDragbar::Input(InputEvent* event)
{
    if (!event)
        return;
    switch (event->kind) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_REPEAT:
        if (event->code == m_axis.decKey)
            SetValue(m_value - m_step);
        else if (event->code == m_axis.incKey)
            SetValue(m_value + m_step);
        break;
    case INPUT_MOUSE_DOWN: {
        if (event->code != 0)
            break;
        NfMain* main = NfMain::Get();
        if (!main)
            break;
        const EkCoord2d pointer = main->GetMousePos();
        if (!IsInside(pointer))
            break;
        // The order decides where the areas overlap on a very short bar: the increment arrow wins,
        // then the decrement arrow. A press on the rail changes nothing yet; the next Render moves
        // the marker to the pointer.
        if (IsInsideInc(pointer))
            SetValue(m_value + m_step);
        else if (IsInsideDec(pointer))
            SetValue(m_value - m_step);
        else if (IsInsideRail(pointer))
            m_markerDragged = true;
        break;
    }
    case INPUT_MOUSE_UP:
        // The release ends the drag wherever the pointer is, since it may have left the bar
        // meanwhile.
        if (event->code == 0)
            m_markerDragged = false;
        break;
    case INPUT_WHEEL:
        // Only the sign of the code counts, not its size; 0 steps down like a positive one.
        SetValue(event->code >= 0 ? m_value - m_step : m_value + m_step);
        break;
    default:
        break;
    }
}
