/*
 * Keeps a line of text, works out how much of it fits a width and draws that part. m_text holds
 * the whole text and m_shown what is drawn; SetText and RestrictWidth build the second from the
 * first, so a cut is never final. RestrictWidth brings the width, the cut mark and the narrowing
 * together, and the setters of the other two run it again when a restriction is set. Render takes
 * its font from BeginRender, which also draws the selection bar of a list row, and its colour from
 * CurrentColor.
 */
#include "voengine/gui/GadText.h"

#include "ek/render/image/GtFont.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/GuiTextWidth.h"

#include <cmath>

GadText::GadText(const char* text, float x, float y, VoWindowCallback* callback, unsigned parentHandle)
    : GadListboxEntry(nullptr, callback, parentHandle)
{
    SetPos(EkCoord2d(x, y));
    Construct(text);
}

GadText::GadText(const char* text, float x, float y, VoWindow* window, VoWindowCallback* callback,
                 unsigned parentHandle)
    : GadListboxEntry(nullptr, callback, parentHandle)
{
    SetPos(EkCoord2d(x, y));
    ColorDepend(window, int(0xFFFFFFFFu), int(0xFFAFAFAFu));
    Construct(text);
}

GadText::GadText(const char* text, GadListbox* listbox)
    : GadListboxEntry(listbox, listbox, listbox ? listbox->GetHandle() : 0)
{
    Construct(text);
    // Attached before the text existed: a sorted list places it again.
    if (listbox && listbox->IsSorted()) {
        listbox->Detach(this);
        listbox->Attach(this);
    }
}

void GadText::Construct(const char* text)
{
    m_colour = EkColorInt(0xFFFFFFFFu);
    SetFillColor(EkColorInt(0u));
    m_layoutName = "GadText";
    SetText(text);
}

namespace {
GtFont* LabelFont() { return VoWindow::GetWindowFont(VOWINDOWFONT_TYPEWRITER, "graphics\\fonts\\typewriter.fnt"); }
} // namespace

GtFont* GadText::Font()
{
    // A font that could not be had stays null here, so the next call asks again.
    if (!m_font)
        m_font = LabelFont();
    return m_font;
}

float GadText::TextWidth(const char* text)
{
    GtFont* font = LabelFont();
    return font && text ? float(GuiTextWidth(font, text)) : 0.0f;
}

void GadText::ClearText()
{
    m_hasText = false;
    m_text.clear();
    m_shown.clear();
}

void GadText::SetText(const char* text)
{
    ClearText();
    if (!text)
        return;
    m_hasText = true;
    m_text = text;
    m_shown = m_text;
    if (GtFont* font = Font()) {
        // The height comes from a fixed sample, so labels are equally high whatever letters they
        // hold.
        SetSize(EkCoord2d(float(GuiTextWidth(font, m_text.c_str())), float(font->GetStringHeight("Mj"))));
        // A restriction outlives the text it was set for: the new text is cut to it, and the size
        // just taken from the text gives way to the restricted width.
        if (m_restrictedWidth != 0.0f)
            RestrictWidth(m_restrictedWidth);
    }
}

const char* GadText::GetText() { return m_hasText ? m_text.c_str() : nullptr; }

void GadText::ColorDepend(VoWindow* window, int activeColour, int inactiveColour)
{
    m_colourWindow = window;
    m_colourHandle = window ? window->GetHandle() : 0;
    m_activeColour = EkColorInt(uint32_t(activeColour));
    m_inactiveColour = EkColorInt(uint32_t(inactiveColour));
}

std::string GadText::FittingFront(const std::string& text, float width)
{
    GtFont* font = Font();
    if (!font)
        return text;
    // The widest front part that fits: binary search over its length, the
    // width growing with every character.
    size_t low = 0, high = text.size();
    while (low < high) {
        // Rounded up, or the search would not end: with low 3 and high 4, rounding down tries 3
        // again and again. Length 0 is taken to fit, so the result may be empty.
        const size_t mid = (low + high + 1) / 2;
        if (float(GuiTextWidth(font, text.c_str(), mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.substr(0, low);
}

void GadText::SetMarksCut(bool on)
{
    if (m_marksCut == on)
        return;
    m_marksCut = on;
    if (m_restrictedWidth != 0.0f)
        RestrictWidth(m_restrictedWidth);
}

void GadText::SetNarrowsToFit(float floor)
{
    // Only a floor between 0 and 1 turns narrowing on; everything else counts as 1, which means
    // cutting alone.
    const float clamped = floor > 0.0f && floor < 1.0f ? floor : 1.0f;
    if (m_narrowFloor == clamped)
        return;
    m_narrowFloor = clamped;
    // RestrictWidth leaves m_narrowing alone while the floor is 1, so an earlier narrowing has to
    // be taken back here.
    if (clamped == 1.0f)
        m_narrowing = 1.0f;
    if (m_restrictedWidth != 0.0f)
        RestrictWidth(m_restrictedWidth);
}

void GadText::RestrictWidth(float width)
{
    if (width < 0.0f)
        return;
    m_restrictedWidth = width;
    // What is shown follows the restriction both ways: a wider one shows
    // more of the text again.
    if (m_hasText) {
        GtFont* font = Font();
        const float own = font ? float(GuiTextWidth(font, m_text.c_str())) : 0.0f;
        // The room in the font's own widths the narrowed glyphs take.
        float room = width;
        if (m_narrowFloor < 1.0f) {
            m_narrowing = 1.0f;
            if (width != 0.0f && own > width) {
                // For a text 200 wide and a floor of 0.8: a width of 180 narrows to 0.9 and shows
                // all of it. A width of 120 would need 0.6, so 0.8 is used and the text is cut to
                // 120 / 0.8 = 150 of the font's own widths, which are drawn 120 wide.
                m_narrowing = std::fmax(m_narrowFloor, width / own);
                // Narrowed just enough, the whole text fits.
                room = m_narrowing > m_narrowFloor ? own : width / m_narrowing;
            }
        }
        if (width != 0.0f && font && own > room) {
            // The mark's width is taken off the room before the cut, so text and mark fit
            // together. Where the mark alone is too wide, the text is cut without it.
            const float mark = m_marksCut ? float(GuiTextWidth(font, kCutMark)) : 0.0f;
            m_shown = m_marksCut && mark <= room ? FittingFront(m_text, room - mark) + kCutMark
                                                 : FittingFront(m_text, room);
        } else
            m_shown = m_text;
    }
    SetSize(EkCoord2d(width, GetSize().y));
}

EkColorInt GadText::CurrentColor() const
{
    if (!m_colourWindow)
        return m_colour;
    NfMain* main = NfMain::Get();
    // The pointer is followed only if the root still finds this very window under the handle; with
    // no root or another window there, the label takes the inactive colour.
    const bool alive = main && main->GetWindow(m_colourHandle) == m_colourWindow;
    return alive && m_colourWindow->IsActive() ? m_activeColour : m_inactiveColour;
}

GtFont* GadText::BeginRender(GtScreen* screen)
{
    // Only a list row is tested for visibility here; a free-standing label goes straight on to the
    // font.
    if (GetListbox()) {
        if (!IsVisible())
            return nullptr;
        RenderSelectionBar(screen);
    }
    GtFont* font = Font();
    return screen ? font : nullptr;
}

void GadText::Render(GtScreen* screen)
{
    GtFont* font = BeginRender(screen);
    if (!font || !m_hasText)
        return;
    font->SetScreen(screen);
    font->SetColor(CurrentColor());
    const EkCoord2d at = GetClientScreenPos();
    font->PrintNarrowed(GuiWhole(at.x), GuiWhole(at.y), m_shown.c_str(), m_narrowing);
}

// Only a list row takes the focus; a free-standing label refuses it.
bool GadText::ReqActivate() { return GetListbox() != nullptr; }

bool GadText::ReqDeactivate() { return true; }

const char* GadText::GetSortString() { return GetText(); }
