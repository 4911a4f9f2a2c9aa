#include "editors/EditorTooltip.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/image/GtFont.h"

#include <algorithm>
#include <vector>

namespace {
constexpr uint32_t kColour = 0xF0111120u;
constexpr float kDx = 28, kDy = 10, kLeftGap = 40;
constexpr float kPad = 8, kLineHeight = 16, kTextX = 4, kTextY = 3;
// The font measures a line too long to draw as the largest int.
constexpr int kWidestLine = 640;

// A unit's tooltip holds its settings a line each: the font draws one line
// per call, so the box is as wide as the widest line and a line high each.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}
} // namespace

EkCoord2d EditorTooltip::Place(const EkCoord2d& mouse, float width, float height)
{
    EkCoord2d at(mouse.x + kDx, mouse.y + kDy);
    if (at.y + height > kBottom)
        at.y = kBottom - height;
    if (at.x + width > kRight)
        at.x = mouse.x + kDx - kLeftGap - width;
    return at;
}

void EditorTooltip::Draw(GtScreen* screen, GtFont* font, const EkCoord2d& mouse, const std::string& text)
{
    if (text.empty() || !font)
        return;
    const std::vector<std::string> lines = SplitLines(text);
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, std::min(kWidestLine, font->GetStringWidth("%s", line.c_str())));
    const float w = float(widest) + kPad, h = kLineHeight * float(lines.size());
    const EkCoord2d at = Place(mouse, w, h);
    screen->Fill(EkColorInt(kColour), at.x, at.y, w, h, GT_ALPHA_BLEND);
    // The font may be shared: its screen is put back.
    GtScreen* fontScreen = font->GetScreen();
    font->SetScreen(screen);
    for (size_t i = 0; i < lines.size(); ++i)
        font->Print(int(at.x + kTextX), int(at.y + kTextY + kLineHeight * float(i)), lines[i].c_str());
    font->SetScreen(fontScreen);
}
