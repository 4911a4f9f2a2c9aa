#include "editors/EditorTooltip.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/image/GtFont.h"

namespace {
constexpr uint32_t kColour = 0xF0111120u;
constexpr float kDx = 28, kDy = 10, kLeftGap = 40;
constexpr float kPad = 8, kHeight = 16, kTextX = 4, kTextY = 3;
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
    const float w = float(font->GetStringWidth("%s", text.c_str())) + kPad, h = kHeight;
    const EkCoord2d at = Place(mouse, w, h);
    screen->Fill(EkColorInt(kColour), at.x, at.y, w, h, GT_ALPHA_BLEND);
    font->Print(int(at.x + kTextX), int(at.y + kTextY), text.c_str());
}
