/*
 * Holds a line of text as the user types it and draws it with a blinking cursor. Input puts a
 * typed character through the validator, and in a numeric field the whole number through its
 * range, before it stays in m_text; Enter and Escape go out as window events. Render chooses what
 * to show anew each time, the end of a long text while the field is active and its front
 * otherwise, so m_text stays whole. Both constructors end in Initialize, which leaves an empty
 * field with a default set of characters.
 */
#include "voengine/gui/GadTextEdit.h"
#include "voengine/gui/VoWindowEvent.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/GuiTextWidth.h"

#include <cstdlib>

namespace {
constexpr int kEscape = 1, kBackspace = 14, kEnter = 28;
// A field longer than this is not a one-line field any more.
constexpr int kLongestField = 4096;
} // namespace

GadTextEdit::GadTextEdit(int maxLength, float x, float y, float width, bool framed, VoWindowCallback* callback,
                         unsigned parentHandle)
    : GadText(nullptr, x, y, callback, parentHandle)
{
    Initialize(maxLength, width, framed);
}

GadTextEdit::GadTextEdit(int maxLength, float width, GadListbox* listbox) : GadText(nullptr, listbox)
{
    Initialize(maxLength, width, false);
}

void GadTextEdit::Initialize(int maxLength, float width, bool framed)
{
    m_restrictedWidth = width;
    // Kept between 0 and 4096; a field of length 0 takes no typed character at all.
    m_maxLength = unsigned(maxLength < 0 ? 0 : maxLength > kLongestField ? kLongestField : maxLength);
    // As high as a line of the font: the text and cursor stay in the field.
    GtFont* font = Font();
    SetSize(EkCoord2d(width, font ? float(font->GetStringHeight("Mj")) : kHeightWithoutFont));
    SetFillColor(EkColorInt(0x7F000000u));
    // The base was constructed without a text; with this set, GetText gives an empty string for an
    // empty field, not null.
    m_hasText = true;
    m_text.clear();
    m_shown.clear();
    SetInputValidator("[A-Za-z0-9_.,/\\\\ \\+\\-]");
    m_minimum = m_maximum = 0;
    if (framed)
        SetWindowStyle(VOWINDOWSTYLE_PANEL);
    m_layoutName = "GadTextEdit";
}

void GadTextEdit::SetText(const char* text)
{
    m_text.assign(text ? text : "");
    // Only the length is enforced here; the validator and the number range apply to typed
    // characters.
    if (m_text.size() > m_maxLength)
        m_text.resize(m_maxLength);
    // A copy ends at the first zero byte, as a text does.
    m_text.resize(std::char_traits<char>::length(m_text.c_str()));
}

void GadTextEdit::SetInputValidator(const char* pattern)
{
    // Ends the numeric mode, or the old range would still judge what is typed under the new
    // pattern.
    m_numeric = false;
    m_validator.ClearClass();
    if (pattern)
        m_validator.ParseClass(pattern);
}

void GadTextEdit::SetInputValidator(int minimum, int maximum)
{
    m_validator.ClearClass();
    m_validator.ParseClass("[0-9]");
    m_numeric = true;
    m_minimum = minimum;
    // A maximum below the minimum is raised to it: 10 and 5 give the range 10 to 10.
    m_maximum = maximum < minimum ? minimum : maximum;
}

void GadTextEdit::Input(InputEvent* event)
{
    if (!event)
        return;
    switch (event->kind) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_REPEAT:
        if (event->code == kBackspace) {
            if (!m_text.empty())
                m_text.pop_back();
        } else if (event->code == kEnter) {
            SendWindowEvent(VOWINDOWEVENT_ENTER, nullptr);
        }
        // Key presses and releases end in this method, in a list too; they are not passed on to
        // the list entry's handling.
        return;
    case INPUT_KEY_UP:
        if (event->code == kEscape)
            SendWindowEvent(VOWINDOWEVENT_ESCAPE, nullptr);
        return;
    case INPUT_CHAR: {
        if (m_text.size() >= m_maxLength)
            return;
        const int c = event->code;
        // The range is tested before the cast, which would otherwise wrap a larger code: 321 would
        // pass as 65, an "A".
        if (c > 0 && c < 256 && m_validator.TestChar(static_cast<unsigned char>(c))) {
            m_text.push_back(char(c));
            // The character is added first and taken back if the whole number is out of range:
            // with 0 to 255, a 6 typed after "25" makes 256 and goes again. Over 12 characters the
            // value counts as maximum + 1 without being parsed; the sum is made in long long, so
            // the largest int does not overflow.
            if (m_numeric) {
                // The field holds few digits; anything beyond the int range
                // is out of range anyway.
                const long long v = m_text.size() > 12 ? m_maximum + 1LL : std::atoll(m_text.c_str());
                if (v > m_maximum || v < m_minimum)
                    m_text.pop_back();
            }
        }
        break;
    }
    default:
        break;
    }
    if (GetListbox())
        GadListboxEntry::Input(event);
}

bool GadTextEdit::ReqActivate() { return true; }

bool GadTextEdit::ReqDeactivate() { return true; }

void GadTextEdit::Render(GtScreen* screen)
{
    GtFont* font = BeginRender(screen);
    if (!font)
        return;
    // Puts the field back to its set width at each drawing, should its size have been changed in
    // between.
    if (m_restrictedWidth != 0.0f)
        SetSize(EkCoord2d(m_restrictedWidth, GetSize().y));
    const float clientW = GetSize().x;
    const EkCoord2d at = GetClientScreenPos();
    const char* shown = m_text.c_str();
    int64_t width = GuiTextWidth(font, shown);
    EkColorInt colour;
    if (IsActive()) {
        colour = EkColorInt(0xFFFFFFFFu);
        // The end of a long text stays in view, with the cursor after it.
        while (*shown && float(width) > clientW - 4.0f)
            width = GuiTextWidth(font, ++shown);
        // The counter is the cursor's alpha: it grows by 8 per drawing and wraps past 255, so the
        // cursor brightens and starts over every 32 drawings.
        m_blink = static_cast<unsigned char>(m_blink + 8);
        screen->Fill(EkColorInt((uint32_t(m_blink) << 24) | 0xFFFFFFu), float(GuiWhole(at.x) + int(width) + 2),
                     at.y, 1.0f, GetSize().y, GT_ALPHA(3));
    } else {
        colour = EkColorInt(0x7FFFFFFFu);
        if (float(width) > clientW) {
            // The cut goes into m_shown, so the typed text is complete when the field becomes
            // active again.
            m_shown = FittingFront(m_text, clientW);
            shown = m_shown.c_str();
        }
    }
    font->SetScreen(screen);
    font->SetColor(colour);
    font->Print(GuiWhole(at.x), GuiWhole(at.y), shown);
}
