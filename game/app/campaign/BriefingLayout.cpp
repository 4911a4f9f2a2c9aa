/*
 * Turns briefing markup into printable text plus a list of link quadrilaterals. Layout walks the
 * markup once, keeping the current line and the offset along it in unscaled font pixels. Link
 * corners are first stored as line and offset, because a later wrap can still move them to the
 * next line. Once the whole text is broken into lines, the corners are turned into tilted screen
 * positions and appended to the caller's list.
 */
#include "app/campaign/BriefingLayout.h"

#include "platform/sys/NoCase.h"

#include <cctype>

namespace {

constexpr char kLinkStart = 30;
constexpr char kLinkEnd = 31;

// A corner before it is placed: on which line, at what offset, and which
// of the two forms (below the line or on it).
struct Corner {
    int line;
    float offset;
    bool below;
};

// Corners 0 and 1 stand at the link's start, 2 and 3 at its end; 0 and 3 lie below the line, 1 and
// 2 on it.
struct PendingLink {
    Corner c[4];
    std::string picture;
    bool kept;
};

// The tag's name (lower case) and its quoted argument, if any.
void ReadTag(const std::string& tag, std::string* name, std::string* argument)
{
    // For "img 'map_1'" the name is "img" and the argument "map_1". Without a closing quote the
    // argument stays empty.
    size_t i = 0;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
        ++i;
    const size_t start = i;
    while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])))
        ++i;
    name->clear();
    for (size_t k = start; k < i; ++k)
        *name += char(std::tolower(static_cast<unsigned char>(tag[k])));
    argument->clear();
    const size_t open = tag.find('\'', i);
    if (open == std::string::npos)
        return;
    const size_t close = tag.find('\'', open + 1);
    if (close != std::string::npos)
        *argument = tag.substr(open + 1, close - open - 1);
}

} // namespace

BriefingLayout::BriefingLayout(std::function<float(unsigned char)> width, float lineHeight)
    : m_width(std::move(width)), m_lineHeight(lineHeight)
{
}

// Dots, blanks and path separators fail the test, so an accepted name holds neither a folder nor a
// file extension.
bool BriefingLayout::IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxPictureName)
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-')
            return false;
    return true;
}

BriefingText BriefingLayout::Layout(const std::string& markup, EkCoord2d origin, float s, float t, float wrap,
                                    int filter, std::vector<BriefingLink>* links) const
{
    BriefingText out;
    out.origin = origin;
    out.scale = s;
    out.tilt = t;
    out.filter = filter;
    const float L = m_lineHeight;

    std::string& text = out.display;
    int line = 0;
    float offset = 0.0f;
    // The break point: the display index just past the blank and the
    // offset there; none while negative.
    long breakAt = -1;
    float breakOffset = 0.0f;
    bool inLink = false;
    bool dropBlank = false;
    std::vector<PendingLink> pending;
    PendingLink open{};
    // Links already in the caller's list count towards kMaxLinks, so several texts laid into one
    // list share the limit.
    int kept = links ? int(links->size()) : 0;

    // Ends the current line. At a wrap, at and dropped give the break point: with a break at
    // offset 60, a corner at 75 moves to offset 15 of the next line. For "<br>" at is -1 and no
    // corner moves. An open link has only its first two corners set, so just those are looked at.
    auto newLine = [&](long at, float dropped) {
        // Every corner of this line past the break moves to the new line.
        for (PendingLink& p : pending)
            for (Corner& c : p.c)
                if (c.line == line && c.offset >= dropped && at >= 0)
                    c.line = line + 1, c.offset -= dropped;
        if (inLink)
            for (int k = 0; k < 2; ++k)
                if (open.c[k].line == line && open.c[k].offset >= dropped && at >= 0)
                    open.c[k].line = line + 1, open.c[k].offset -= dropped;
        ++line;
    };

    for (size_t i = 0; i < markup.size(); ++i) {
        const char ch = markup[i];
        // One blank or carriage return right after "<br>" is swallowed, so the new line does not
        // start indented.
        if (dropBlank) {
            dropBlank = false;
            if (ch == ' ' || ch == '\r')
                continue;
        }
        if (ch == '<') {
            // A '<' with no '>' after it falls through and is printed as an ordinary character.
            const size_t close = markup.find('>', i + 1);
            if (close != std::string::npos) {
                std::string name, argument;
                ReadTag(markup.substr(i + 1, close - i - 1), &name, &argument);
                i = close;
                if (name == "br") {
                    text += '\n';
                    newLine(-1, 0.0f);
                    offset = 0.0f;
                    breakAt = -1;
                    dropBlank = true;
                } else if (name == "img" && !inLink) {
                    inLink = true;
                    open = PendingLink{};
                    open.picture = argument;
                    // A link beyond the limit gets no marker bytes and no corners, but its words
                    // are still printed and still kept free of new break points.
                    open.kept = kept < kMaxLinks;
                    if (open.kept) {
                        ++kept;
                        text += kLinkStart;
                    }
                    open.c[0] = {line, offset, true};
                    open.c[1] = {line, offset, false};
                } else if (name == "/img" && inLink) {
                    inLink = false;
                    if (open.kept) {
                        text += kLinkEnd;
                        open.c[2] = {line, offset, false};
                        open.c[3] = {line, offset, true};
                        pending.push_back(open);
                    }
                }
                continue;
            }
        }
        // Line feeds in the markup are dropped and carriage returns become blanks, so a CR LF pair
        // counts as one blank.
        if (ch == '\n')
            continue;
        const char shown = ch == '\r' ? ' ' : ch;
        text += shown;
        offset += m_width(static_cast<unsigned char>(shown));
        if (shown == ' ' && !inLink) {
            breakAt = long(text.size());
            breakOffset = offset;
        }
        // With wrap 210, an offset of 215 and the last break at 180, the blank there becomes a
        // line feed and the new line starts at offset 35. Without a break point the line runs past
        // the limit. The limit is compared before scaling, so at scale 1.5 it allows 315 screen
        // pixels.
        if (offset > wrap && breakAt >= 0) {
            text[size_t(breakAt - 1)] = '\n';
            newLine(breakAt, breakOffset);
            offset -= breakOffset;
            breakAt = -1;
        }
    }
    if (inLink && open.kept) {
        // An unclosed link ends with its text.
        text += kLinkEnd;
        open.c[2] = {line, offset, false};
        open.c[3] = {line, offset, true};
        pending.push_back(open);
    }

    auto place = [&](const Corner& c) {
        const float x = origin.x - float(c.line) * t * L, y = origin.y + float(c.line) * s * L;
        if (c.below)
            return EkCoord2d(x + s * c.offset - t * L, y + s * L + t * c.offset - 1.0f);
        return EkCoord2d(x + s * c.offset, y + t * c.offset - 2.0f);
    };
    if (links) {
        for (const PendingLink& p : pending) {
            BriefingLink link;
            for (int k = 0; k < 4; ++k)
                link.corner[k] = place(p.c[k]);
            link.filter = filter;
            // A name that is neither a page word nor plain leaves a picture link with an empty
            // name.
            if (pl::EqualNoCase(p.picture.c_str(), "next_page"))
                link.kind = BriefingLink::kNextPage;
            else if (pl::EqualNoCase(p.picture.c_str(), "prev_page"))
                link.kind = BriefingLink::kPrevPage;
            else if (IsPlainName(p.picture))
                link.picture = p.picture;
            links->push_back(link);
        }
    }
    // The end point lies one line below the last line, so even an empty text has an end one line
    // under its origin.
    const float x = origin.x - float(line) * t * L, y = origin.y + float(line) * s * L;
    out.end = EkCoord2d(x - t * L, y + s * L);
    return out;
}
