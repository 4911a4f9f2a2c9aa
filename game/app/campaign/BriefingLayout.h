#pragma once
#include "ek/scene/math/EkCoord2d.h"

#include <functional>
#include <string>
#include <vector>

// A link of a laid-out briefing text: a quadrilateral around the linked
// words (corners in order), the picture it names and what it does.
struct BriefingLink {
    enum KIND { kPicture, kNextPage, kPrevPage };
    EkCoord2d corner[4];
    std::string picture;
    KIND kind = kPicture;
    // -1 both sheets, else the sheet it belongs to.
    int filter = -1;
};

// A briefing text laid out for the tilted typewriter font: the text to
// print (line feeds end lines, bytes 30 and 31 mark the links), where and
// how, and the point below its last line.
struct BriefingText {
    std::string display;
    EkCoord2d origin;
    float scale = 1.0f;
    float tilt = 0.0f;
    int filter = -1;
    EkCoord2d end;
};

// Lays out the briefing markup: "<br>" ends a line, "<img 'name'>" ...
// "</img>" makes a link to a picture (or to the other sheet with
// "next_page" and "prev_page"); other tags are skipped; lines wrap at
// blanks outside links.
class BriefingLayout {
public:
    // Links kept per page; later ones show as plain text.
    static constexpr int kMaxLinks = 32;
    // Longest picture name a link may carry.
    static constexpr size_t kMaxPictureName = 63;

    // The advance of a character in font pixels, and the line height.
    BriefingLayout(std::function<float(unsigned char)> width, float lineHeight);

    BriefingText Layout(const std::string& markup, EkCoord2d origin, float scale, float tilt, float wrap, int filter,
                        std::vector<BriefingLink>* links) const;

    // A texture name made of letters, digits, '_' and '-' only.
    static bool IsPlainName(const std::string& name);

private:
    std::function<float(unsigned char)> m_width;
    float m_lineHeight;
};
