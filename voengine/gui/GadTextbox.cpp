/*
 * Turns a text into list entries in three steps: AppendText splits it at line ends, AddLine wraps
 * each line at blanks to the box's width, and AddEntry makes one entry of each row. New entries go
 * in at the front of the list, so lines and rows are both added last first to read in order from
 * the top.
 */
#include "voengine/gui/GadTextbox.h"

#include "voengine/gui/GadText.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/GuiTextWidth.h"
#include "voengine/text/TextToolkit.h"

#include <string>
#include <vector>

GadTextbox::GadTextbox(const char* text, float x, float y, float w, float h, unsigned parentHandle,
                       VoWindowCallback* callback)
    : GadListbox(x, y, w, h, callback, parentHandle, VOWINDOWSTYLE_PANEL)
{
    // Must be off before SetText, since AddLine leaves lines unwrapped while the box scales to its
    // text.
    m_dynamicScale = false;
    m_layoutName = "GadTextbox";
    SetText(text);
}

bool GadTextbox::ReqActivate() { return GetVertiScrollbar() != nullptr; }

void GadTextbox::SetText(const char* text)
{
    ClearList();
    AppendText(text);
    Select(nullptr, true);
}

void GadTextbox::AppendText(const char* text)
{
    if (!text)
        return;
    LexRuleSet lines;
    lines.AddRule(0, "*\n", nullptr, LEX_NEWLINE, nullptr);
    // The added line end lets the rule match a last line that has none of its own.
    const std::string whole = std::string(text) + "\n";
    Tokenizer tokens(whole.c_str(), nullptr, &lines);
    std::vector<std::string> pieces;
    for (Token* t = tokens.GetFirst(); t; t = t->GetNext())
        pieces.push_back(t->GetText() ? t->GetText() : "");
    // The newest entry goes to the front: the last line first.
    for (auto i = pieces.rbegin(); i != pieces.rend(); ++i) {
        std::string line = *i;
        // The line feed goes before the carriage return, so "abc\r\n" and "abc\n" both leave
        // "abc".
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            line = " ";
        AddLine(line);
    }
    if (m_dynamicScale) {
        float height = 0.0f;
        for (GadListboxEntry* e = m_first; e; e = e->GetNextEntry())
            height += e->GetSize().y;
        // The box only grows here; a shorter text never shrinks it.
        if (height > GetSize().y)
            SetSize(EkCoord2d(GetSize().x, height));
    }
}

void GadTextbox::AddLine(const std::string& line)
{
    GtFont* font = GetWindowFont(VOWINDOWFONT_TYPEWRITER, "Graphics\\Fonts\\typewriter.fnt");
    const int64_t boxWidth = GuiWhole(GetSize().x);
    if (m_dynamicScale || !font || GuiTextWidth(font, line.c_str()) <= boxWidth ||
        line.find(' ') == std::string::npos) {
        AddEntry(line);
        return;
    }
    // Word wrap at blanks. Each piece becomes a line as it is: a piece is
    // never wrapped again, so no width (however narrow) makes this loop.
    std::vector<std::string> rows;
    // With room for five equal characters, "aa bb cc" overflows at i = 8 with lastBlank 5: "aa bb"
    // is stored, start becomes 6 and "cc" is the last row. A single word wider than the box stays
    // whole.
    size_t start = 0, lastBlank = std::string::npos;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != ' ')
            continue;
        // [start, i) is the current row if the word before i is kept.
        if (GuiTextWidth(font, line.c_str() + start, i - start) > boxWidth && lastBlank != std::string::npos &&
            lastBlank > start) {
            rows.push_back(line.substr(start, lastBlank - start));
            start = lastBlank + 1;
        }
        lastBlank = i;
    }
    rows.push_back(line.substr(start));
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        AddEntry(r->empty() ? std::string(" ") : *r);
}

void GadTextbox::AddEntry(const std::string& line)
{
    auto* entry = new GadText(line.c_str(), this);
    entry->SetShowsSelectionBar(GetVertiScrollbar() != nullptr);
    if (m_dynamicScale && entry->GetSize().x > GetSize().x)
        SetSize(EkCoord2d(entry->GetSize().x, GetSize().y));
}
