#include "voengine/gui/GuiTextRows.h"

#include "voengine/gui/GuiTextWidth.h"

#include <cassert>
#include <cstring>

namespace {

constexpr unsigned char kRowsColourByte = 0xA4;
// Where a name may be broken with its reader still seeing where it goes on.
constexpr const char* kRowsBreakMarks = "-_.:/,";

bool IsColourCode(const std::string& text, size_t at)
{
    return static_cast<unsigned char>(text[at]) == kRowsColourByte && at + 1 < text.size();
}

// The length of the character (or colour code) at `at`.
size_t UnitLength(const std::string& text, size_t at) { return IsColourCode(text, at) ? 2 : 1; }

// The colour code last in force in text, or "" for none.
std::string LastColour(const std::string& text, std::string colour)
{
    for (size_t i = 0; i < text.size(); i += UnitLength(text, i))
        if (IsColourCode(text, i))
            colour = text.substr(i, 2);
    return colour;
}

bool HasVisible(const std::string& text)
{
    for (size_t i = 0; i < text.size(); i += UnitLength(text, i))
        if (!IsColourCode(text, i))
            return true;
    return false;
}

class RowBuilder {
public:
    RowBuilder(int64_t width, const GuiTextRows::Measure& measure) : m_width(width), m_measure(measure) {}

    void AddWord(const std::string& word, bool first)
    {
        const std::string joined = first ? m_row + word : m_row + " " + word;
        if (m_measure(joined) <= m_width) {
            m_row = joined;
            return;
        }
        if (HasVisible(m_row))
            NewRow();
        BreakWord(word);
    }
    std::vector<std::string> Finish()
    {
        if (HasVisible(m_row) || m_rows.empty())
            m_rows.push_back(m_row);
        return std::move(m_rows);
    }

private:
    void NewRow()
    {
        m_colour = LastColour(m_row, m_colour);
        m_rows.push_back(m_row);
        m_row = m_colour;
    }
    // Puts a word on rows of its own, as much of it on each as fits.
    void BreakWord(std::string rest)
    {
        while (m_measure(m_row + rest) > m_width) {
            // The longest front that fits, but always one character so
            // that a width narrower than a glyph still ends.
            size_t fit = 0;
            bool visible = false;
            for (size_t i = 0; i < rest.size();) {
                const size_t next = i + UnitLength(rest, i);
                if (visible && m_measure(m_row + rest.substr(0, next)) > m_width)
                    break;
                visible = visible || !IsColourCode(rest, i);
                fit = next;
                i = next;
            }
            if (fit >= rest.size())
                break;
            // A mark is never a colour code's byte: cutting after one
            // keeps the codes whole.
            size_t cut = fit;
            for (size_t i = fit; i > fit / 2 && i > 1; --i)
                if (rest[i - 1] != '\0' && std::strchr(kRowsBreakMarks, rest[i - 1])) {
                    cut = i;
                    break;
                }
            assert(cut > 0 && cut <= rest.size());
            m_row += rest.substr(0, cut);
            rest.erase(0, cut);
            NewRow();
        }
        m_row += rest;
    }

    int64_t m_width;
    const GuiTextRows::Measure& m_measure;
    std::vector<std::string> m_rows;
    std::string m_row;
    std::string m_colour;
};

} // namespace

std::vector<std::string> GuiTextRows::Break(const std::string& line, int64_t width, const Measure& measure)
{
    RowBuilder rows(width, measure);
    size_t start = 0;
    bool first = true;
    for (;;) {
        const size_t blank = line.find(' ', start);
        rows.AddWord(line.substr(start, blank == std::string::npos ? std::string::npos : blank - start), first);
        first = false;
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return rows.Finish();
}

std::vector<std::string> GuiTextRows::Break(const std::string& line, int64_t width, GtFont* font)
{
    if (!font)
        return {line};
    return Break(line, width, [font](const std::string& text) { return GuiTextWidth(font, text.c_str(), text.size()); });
}
