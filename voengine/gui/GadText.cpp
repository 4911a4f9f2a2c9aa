#include "voengine/gui/GadText.h"

#include "ek/render/image/GtFont.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/GuiTextWidth.h"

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

GtFont* GadText::Font()
{
    if (!m_font)
        m_font = GetWindowFont(VOWINDOWFONT_TYPEWRITER, "graphics\\fonts\\typewriter.fnt");
    return m_font;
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
        SetSize(EkCoord2d(float(GuiTextWidth(font, m_text.c_str())), float(font->GetStringHeight("Mj"))));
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

void GadText::RestrictWidth(float width)
{
    if (width < 0.0f)
        return;
    m_restrictedWidth = width;
    // What is shown follows the restriction both ways: a wider one shows
    // more of the text again.
    if (m_hasText) {
        GtFont* font = Font();
        if (width != 0.0f && font && float(GuiTextWidth(font, m_text.c_str())) > width) {
            const float mark = m_marksCut ? float(GuiTextWidth(font, kCutMark)) : 0.0f;
            m_shown = m_marksCut && mark <= width ? FittingFront(m_text, width - mark) + kCutMark
                                                  : FittingFront(m_text, width);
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
    const bool alive = main && main->GetWindow(m_colourHandle) == m_colourWindow;
    return alive && m_colourWindow->IsActive() ? m_activeColour : m_inactiveColour;
}

GtFont* GadText::BeginRender(GtScreen* screen)
{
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

bool GadText::ReqActivate() { return GetListbox() != nullptr; }

bool GadText::ReqDeactivate() { return true; }

const char* GadText::GetSortString() { return GetText(); }
