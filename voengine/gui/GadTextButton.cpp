/*
 * Builds a button around a caption label and keeps the caption in place as the button's width and
 * state change. The constructor makes the button as wide as caption and end pieces together;
 * RestrictWidth can later set another width. GetShownCaptionWidth and CaptionX then decide between
 * a centred and a narrowed caption, and Render hands the result to the label each time it runs. A
 * restricted width is written by SaveUserdata as an "rw" line, the key LoadSetting reads.
 */
#include "voengine/gui/GadTextButton.h"

#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GuiPixels.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

GadTextButton::GadTextButton(float x, float y, const char* text, GadButtonGroup* group, unsigned parentHandle,
                             VoWindowCallback* callback)
    : GadGfxButton(x, y, group, parentHandle, callback), m_text(text ? text : "")
{
    m_label = new GadText(m_text.c_str(), 0.0f, 0.0f, this, nullptr, GetHandle());
    EkCoord2d size = m_label->GetSize();
    // A texture that is missing adds nothing: its width stays 0. With both end pieces 10 wide, a
    // caption of 60 gives a button of 80 with the label at 10.
    if (GtTexture* left = GtTextureReference::GetTexture(
            GetWindowTexture(VOWINDOWTEXTURE_BUTTON_PUSHED_LEFT, "button_pushed_left"))) {
        m_leftWidth = float(left->GetOriginalWidth());
        m_labelX = m_leftWidth;
        size.x += m_leftWidth;
    }
    if (GtTexture* right = GtTextureReference::GetTexture(
            GetWindowTexture(VOWINDOWTEXTURE_BUTTON_PUSHED_RIGHT, "button_pushed_right"))) {
        m_rightWidth = float(right->GetOriginalWidth());
        size.x += m_rightWidth;
    }
    if (GtTexture* middle = GtTextureReference::GetTexture(
            GetWindowTexture(VOWINDOWTEXTURE_BUTTON_PUSHED_MIDDLE, "button_pushed_middle")))
        size.y = float(middle->GetOriginalHeight());
    SetSize(size);
    m_label->SetPos(EkCoord2d(m_labelX, m_labelY));
}

GadTextButton::~GadTextButton()
{
    // Without a framework root the label could not become a child window;
    // it is still the button's.
    if (m_label && m_label->GetParentWin() != this)
        delete m_label;
    m_label = nullptr;
}

void GadTextButton::SaveUserdata(FILE* file, int depth)
{
    // An unrestricted width follows from the caption and the textures, so there is nothing to
    // save.
    if (!file || !m_widthRestricted)
        return;
    for (int i = 0; i < depth; ++i)
        std::fputc(' ', file);
    std::fprintf(file, "rw %d\r\n", GuiWhole(GetSize().x));
}

void GadTextButton::LoadSetting(const char* key, const char* value)
{
    GadGfxButton::LoadSetting(key, value);
    if (!key || !value || std::strcmp(key, "rw") != 0)
        return;
    // A width from outside: a number in range or nothing.
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long width = std::strtol(value, &end, 10);
    // White space after the number is let through, anything else is not: "120 " is taken, "120x"
    // refused.
    while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
        ++end;
    if (end == value || !end || *end || errno == ERANGE || width < 0 || width > kMaxLayoutCoord) {
        LayoutValueRefused();
        return;
    }
    RestrictWidth(float(width));
}

// Goes through RestrictWidth, so a scaled button counts as restricted from then on and its width
// is saved.
void GadTextButton::OnScaling() { RestrictWidth(GetSize().x); }

float GadTextButton::GetShownCaptionWidth() const
{
    const float own = m_label->GetSize().x;
    const float room = GetSize().x - m_leftWidth - m_rightWidth;
    // A button of 100 with end pieces of 10 has a room of 80: a caption of 120 is shown 80 wide,
    // one of 60 keeps its own width. With no room left the caption also keeps its own.
    return m_widthRestricted && own > room && room > 0.0f ? room : own;
}

void GadTextButton::RestrictWidth(float width)
{
    SetSize(EkCoord2d(width, GetSize().y));
    m_widthRestricted = true;
    m_labelX = CaptionX(GetShownCaptionWidth());
}

float GadTextButton::CaptionX(float shown) const
{
    const float own = m_label->GetSize().x;
    // Centred over the whole button, end pieces included: a caption of 60 on a button of 100
    // starts at 20.
    return shown < own ? m_leftWidth : (GetSize().x - own) * 0.5f;
}

void GadTextButton::Render(GtScreen* screen)
{
    GadGfxButton::Render(screen);
    const float own = m_label->GetSize().x, shown = GetShownCaptionWidth();
    // A caption of 120 shown 80 wide is drawn at two thirds of its width.
    m_label->SetNarrowing(shown < own ? shown / own : 1.0f);
    m_labelX = CaptionX(shown);
    // The push offset goes into the label's position only, never into m_labelX or m_labelY, so it
    // cannot add up over several drawings.
    if (m_state)
        m_label->SetPos(EkCoord2d(m_labelX + 1.0f, m_labelY + 1.0f));
    else
        m_label->SetPos(EkCoord2d(m_labelX, m_labelY));
}

void GadTextButton::SetState(bool on) { ChangeState(on, const_cast<char*>(m_text.c_str())); }
