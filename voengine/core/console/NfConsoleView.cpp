/*
 * Keeps the printed history and the typed line, and draws both in a sliding band. Print edits the
 * open history line and feeds the mirror; Type edits m_input and, on Enter, passes the line to the
 * console. Show, SlideUp and Hide choose where the band should be, and Render moves m_offset a
 * step towards it with each drawn frame. Printing and typing work without Open, but Render draws
 * nothing until Open has made a font.
 */
#include "voengine/core/console/NfConsoleView.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtFont.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/console/NfText.h"

#include <cmath>
#include <cstring>

namespace {

// Calls shown(c) for each character of text the font draws: the colour
// codes (0x01-0x08, and 0xA4 with the byte after it) show nothing.
template <typename Shown>
void ForEachShown(const char* text, Shown shown)
{
    // Read as unsigned bytes, so that 0xA4 compares equal where plain char is signed.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x01 && *p <= 0x08)
            continue;
        // The byte after 0xA4 is skipped with it; at the end of the text the loop stops instead,
        // or it would step over the closing zero.
        if (*p == 0xA4) {
            if (!p[1])
                break;
            ++p;
            continue;
        }
        shown(*p);
    }
}

// Width of a text as the font draws it, at any length (GtFont's own measure
// stops at 255 characters).
int TextWidth(const GtFont* font, const char* text)
{
    int width = 0;
    ForEachShown(text, [&](unsigned char c) {
        const GtFontChar* g = font->GetChar(c);
        // A character without a glyph counts as 4 wide plus the usual spacing.
        width += g ? g->width + font->GetHSpace() : font->GetHSpace() + 4;
    });
    return width;
}

enum TypedKey : unsigned char {
    kBackspace = 8,
    kTab = 9,
    kEnter = 13,
    kEscape = 27,
};

} // namespace

// One zeroed block holds all 255 lines of 1024 bytes, so each line starts out as an empty string.
NfConsoleView::NfConsoleView(NfConsole& console)
    : m_console(console), m_text(new char[size_t(kHistoryLines) * kLineSize]())
{
    for (int i = 0; i < kHistoryLines; ++i)
        m_history[i] = m_text.get() + size_t(i) * kLineSize;
}

NfConsoleView::~NfConsoleView() { Close(); }

bool NfConsoleView::Open(GtTextureBank* bank, const char* fontFile, const char* backgroundTexture)
{
    Close();
    m_font.reset(new GtFont(bank, "Graphics\\Fonts"));
    if (fontFile)
        m_font->Load(fontFile);
    if (backgroundTexture) {
        // The picture is named by its path in the data root, without ".gti".
        m_backgroundGroup.reset(new GtTextureGroup(bank));
        m_backgroundGroup->AddSearchPath(".");
        m_background = m_backgroundGroup->AddTexture(backgroundTexture, false, false);
    }
    // The tallest glyph of the whole character set sets the line pitch.
    char every[256];
    // Byte 0 is left out because it would end the string. The set contains a percent sign, so it
    // is measured through "%s" and not as a format.
    for (int i = 1; i < 256; ++i)
        every[i - 1] = char(i);
    every[255] = 0;
    m_lineHeight = m_font->GetStringHeight("%s", every);
    m_shown = false;
    // The screen height is not known here; Render cuts an offset beyond the band's height back to
    // that height.
    m_offset = 1024.0f;
    return true;
}

void NfConsoleView::Close()
{
    // Must come before the mirror is forgotten, or its unfinished line would be lost.
    FlushMirror();
    m_mirror = nullptr;
    ClearSuggestion();
    m_background = nullptr;
    m_backgroundGroup.reset(); // with its reference
    m_font.reset();
}

bool NfConsoleView::ChangeFont(const char* path)
{
    if (!m_font || !path)
        return false;
    return m_font->Load(path) != 0;
}

void NfConsoleView::OpenMirror(std::FILE* terminal)
{
    m_mirror = terminal;
    m_mirrorLine.clear();
}

// Ends the open line with a newline of its own. Without a mirror the text is just dropped.
void NfConsoleView::FlushMirror()
{
    if (m_mirror && !m_mirrorLine.empty()) {
        std::fputs((m_mirrorLine + "\n").c_str(), m_mirror);
        std::fflush(m_mirror);
    }
    m_mirrorLine.clear();
}

void NfConsoleView::Print(const char* text)
{
    char* open = m_history[kHistoryLines - 1];
    size_t length = std::strlen(open);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        switch (*p) {
        case '\n': {
            // Scrolling moves pointers, not text: the oldest line's memory is emptied and becomes
            // the new open line.
            char* oldest = m_history[0];
            std::memmove(m_history, m_history + 1, sizeof(char*) * (kHistoryLines - 1));
            oldest[0] = 0;
            m_history[kHistoryLines - 1] = open = oldest;
            length = 0;
            break;
        }
        // A carriage return empties the open line at once instead of overwriting it, so 10%, a
        // carriage return and 20% leave 20%.
        case '\r':
            open[0] = 0;
            length = 0;
            break;
        case '\b':
            if (length)
                open[--length] = 0;
            break;
        default:
            // Characters beyond 1023 are dropped until the line is ended or shortened.
            if (length < size_t(kLineSize - 1)) {
                open[length++] = char(*p);
                open[length] = 0;
            }
            break;
        }
    }
    m_redraw = true;
    if (m_mirror)
        MirrorText(text);
}

void NfConsoleView::MirrorText(const char* text)
{
    // Whole lines only: whatever else writes to the terminal never lands in
    // the middle of one. The colour codes mean nothing on a terminal.
    ForEachShown(text, [this](unsigned char c) { m_mirrorLine += char(c); });
    // Everything up to the last newline goes out and the rest waits: after "ab", printing "c", a
    // newline and "d" writes abc and keeps d.
    const size_t end = m_mirrorLine.rfind('\n');
    if (end != std::string::npos) {
        std::fwrite(m_mirrorLine.data(), 1, end + 1, m_mirror);
        std::fflush(m_mirror);
        m_mirrorLine.erase(0, end + 1);
    }
    // A line that never ends is cut where a history line would be.
    if (m_mirrorLine.size() >= size_t(kLineSize))
        FlushMirror();
}

const char* NfConsoleView::GetHistoryLine(int n) const
{
    return n >= 0 && n < kHistoryLines ? m_history[n] : "";
}

void NfConsoleView::Show(float heightFraction)
{
    m_height = heightFraction;
    m_shown = true;
}

void NfConsoleView::Hide(const GtScreen* screen)
{
    m_shown = false;
    // With the offset at the band's full height, the next Render at this screen size returns
    // before drawing. Without a screen the band slides up from where it is.
    if (screen)
        m_offset = m_height * float(screen->height);
}

void NfConsoleView::ClearSuggestion()
{
    m_suggestion.clear();
    m_suggestionPending = false;
}

// Makes the offered letters part of the input, cut if the line is full. Every typed key but Tab
// and Escape comes through here first.
void NfConsoleView::TakeSuggestion()
{
    if (m_suggestionPending) {
        const size_t have = std::strlen(m_input);
        snprintf(m_input + have, sizeof m_input - have, "%s", m_suggestion.c_str());
    }
    ClearSuggestion();
}

void NfConsoleView::CompleteTab()
{
    int count = 0;
    const NfConsoleCommand* only = nullptr;
    for (const NfConsoleCommand* c = m_console.GetFirstCommand(); c; c = c->GetNext())
        if (!c->IsHidden() && nftext::StartsWithNoCase(c->GetName(), m_input)) {
            // Counts the matches; only holds the last one found and is used when it is the single
            // match.
            ++count;
            only = c;
        }
    if (count == 0)
        return;
    if (count == 1) {
        ClearSuggestion();
        // The typed letters are replaced by the command's own spelling, and the blank makes room
        // for arguments.
        snprintf(m_input, sizeof m_input, "%s ", only->GetName());
        return;
    }
    // Each Tab offers the next word in name order; the cycle does not wrap.
    const size_t typed = std::strlen(m_input);
    for (const NfConsoleCommand* c = m_console.GetFirstCommand(); c; c = c->GetNext()) {
        if (c->IsHidden() || !nftext::StartsWithNoCase(c->GetName(), m_input))
            continue;
        const char* rest = c->GetName() + typed;
        // Skips words up to and including the one on offer. With ma typed and the commands map and
        // mark, the first Tab offers "p "; on the second, "p" sorts before "p " and is passed
        // over, so "rk " is offered. This relies on the command list being in name order.
        if (m_suggestionPending && nftext::CompareNoCase(rest, m_suggestion.c_str()) <= 0)
            continue;
        m_suggestion = std::string(rest) + " ";
        m_suggestionPending = true;
        return;
    }
}

void NfConsoleView::Submit()
{
    // Taken first, so that Enter runs the line as it is seen, suggestion included.
    TakeSuggestion();
    if (!m_input[0])
        return;
    const char* start = m_input;
    while (*start == ' ')
        ++start;
    // Copied out and the input emptied before the command runs, so the command finds an empty
    // input line. A line of blanks is cleared and not run.
    const std::string line = start;
    m_input[0] = 0;
    if (!line.empty())
        m_console.RunTyped(line.c_str());
}

void NfConsoleView::Type(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        switch (*p) {
        case kBackspace: {
            // The suggestion is accepted before the deletion, so with ma typed and "p " offered,
            // Backspace removes only the blank and leaves map.
            TakeSuggestion();
            const size_t length = std::strlen(m_input);
            if (length)
                m_input[length - 1] = 0;
            break;
        }
        case kTab:
            CompleteTab();
            break;
        case kEnter:
            Submit();
            break;
        case kEscape:
            // The first Escape drops the suggestion and keeps the typed text; a second one empties
            // the line.
            if (m_suggestionPending)
                ClearSuggestion();
            else
                m_input[0] = 0;
            break;
        default: {
            TakeSuggestion();
            const size_t length = std::strlen(m_input);
            if (length < size_t(kLineSize - 1)) {
                m_input[length] = char(*p);
                m_input[length + 1] = 0;
            }
            break;
        }
        }
    }
    m_redraw = true;
}

// Draws the band, history, prompt, suggestion and cursor, then moves the slide for the next frame.
// The slide and the blink therefore advance by drawn frames, not by time.
void NfConsoleView::Render(GtScreen* screen)
{
    if (!m_font || !screen)
        return;
    m_font->SetScreen(screen);
    const float h = m_height * float(screen->height);
    // One row is kept for the input line: a band 450 high with a pitch of 16 has 28 whole rows, so
    // 27 show history.
    int lines = m_lineHeight > 0 ? int(h) / m_lineHeight - 1 : 0;
    if (lines < 0)
        lines = 0;
    if (lines > kHistoryLines)
        lines = kHistoryLines;

    // Halving alone would take long to reach either end, so within one pixel the offset snaps to
    // it.
    if (m_offset < 1.0f)
        m_offset = 0.0f;
    if (m_offset > h - 1.0f) {
        m_offset = h;
        // Hidden and fully up: nothing is drawn, and m_redraw stays as it was.
        if (!m_shown)
            return;
    }
    const int offset = int(m_offset);

    if (GtTexture* picture = GtTextureReference::GetTexture(m_background)) {
        screen->BlitStretch(picture, 0.0f, -m_offset, float(screen->width), h);
    } else {
        // Without a picture the band is translucent black that fades as it rises: alpha is 127
        // when fully down, 100 at offset 27 and 0 from 127 on.
        const int alpha = 127 - offset > 0 ? 127 - offset : 0;
        screen->Fill(EkColorInt(uint32_t(alpha) << 24), 0.0f, -m_offset, float(screen->width), h, GT_ALPHA_BLEND);
    }

    for (int i = 0; i < lines; ++i)
        m_font->Print(0, i * m_lineHeight - offset, m_history[kHistoryLines - lines + i]);

    const int y = lines * m_lineHeight - offset;
    const std::string prompt = std::string("> ") + m_input;
    m_font->SetColor(EkColorInt(0xFFCCFF00u));
    m_font->Print(0, y, prompt.c_str());
    int x = TextWidth(m_font.get(), prompt.c_str());
    if (m_suggestionPending) {
        m_font->SetColor(EkColorInt(0xFFFF0000u));
        m_font->Print(x, y, m_suggestion.c_str());
        x += TextWidth(m_font.get(), m_suggestion.c_str());
    }

    // The absolute sine makes one pulse about every 31 drawn frames.
    m_blink += 0.1f;
    const GtFontChar* blank = m_font->GetChar(' ');
    const float w = blank ? float(blank->width) : 4.0f;
    const float ch = blank ? float(blank->height) : 4.0f;
    const int cursorAlpha = std::abs(int(std::sin(m_blink) * 255.0f));
    screen->Fill(EkColorInt((uint32_t(cursorAlpha) << 24) | 0xFFFFFFu), float(x), float(y), w, ch, GT_ALPHA_BLEND);
    // Back to white, since the next frame prints its history lines without setting a colour.
    m_font->SetColor(EkColorInt(0xFFFFFFFFu));

    // Each frame covers half of the distance left: from 450 the offset goes to 225, then 112.5,
    // and drops below 1 after nine frames.
    if (m_shown && m_offset > 0.0f)
        m_offset *= 0.5f;
    else if (!m_shown && m_offset < h)
        m_offset += (h - m_offset) * 0.5f;
    m_redraw = false;
}
