// HUD messages: adding them and drawing the live stack above the bottom of
// the screen.
#include "voengine/mission/NfMission.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/math/EkColorInt.h"

#include <algorithm>
#include <cstring>

namespace {
// The least distance of two lines; a taller font takes its own height and
// a gap, so that no line is drawn over another.
constexpr int kLineHeight = 12;
constexpr int kLineGap = 2;
// The stack's newest line sits this far above the bottom of the screen;
// no line is drawn lower than 50 pixels above it.
constexpr int kBaseLine = 100;
constexpr int kBottomMargin = 50;
// Pixels a millisecond of game time the stack glides up.
constexpr float kGlide = 0.128f;
constexpr uint32_t kOlderColour = 0xFFCCBBAAu;
constexpr uint32_t kNewestColour = 0xFFFFFFFFu;
} // namespace

void NfMission::AddMessage(const char* text, NFMESSAGE kind, float seconds)
{
    NfMessage* newest = GetMessages();
    const char* shown = text ? text : "<null>";
    if (newest && std::strcmp(newest->GetMessageA(), shown) == 0)
        return;
    new NfMessage(&m_messages, text, kind, seconds);
    new NfMessage(&m_history, text, kind, seconds);
}

void NfMission::RenderMessages(GtScreen* screen)
{
    if (!screen || !m_font)
        return;
    m_font->SetScreen(screen);
    NfMessage* newest = GetMessages();
    if (!newest) {
        s_scroll = 0.0f;
        return;
    }
    const int n = newest->GetnMessages();
    const int lineHeight = std::max(kLineHeight, m_font->GetStringHeight("Mj") + kLineGap);
    if (float(n * lineHeight) + s_scroll < float(lineHeight))
        s_scroll = float((1 - n) * lineHeight);
    const int width = screen->width;
    const int height = screen->height;
    GtTexture* left = GtTextureReference::GetTexture(m_shadeLeft);
    GtTexture* middle = GtTextureReference::GetTexture(m_shadeMiddle);
    GtTexture* right = GtTextureReference::GetTexture(m_shadeRight);
    int y = int(s_scroll);
    for (NfMessage* m = newest->GetLast(); m && y < height - kBottomMargin; m = m->GetPrev()) {
        m_font->SetColor(EkColorInt(m == newest ? kNewestColour : kOlderColour));
        const char* text = m->GetMessageA();
        const int w = m_font->GetStringWidth("%s", text);
        const float x = float(width - w) * 0.5f;
        const float line = float(height - kBaseLine + y);
        if (left && middle && right) {
            screen->Blit(left, x - float(left->GetOriginalWidth()), line);
            screen->BlitStretch(middle, x, line, float(w), float(middle->GetOriginalHeight()));
            screen->Blit(right, x + float(w), line);
        }
        m_font->Print(int(x), int(line) + 4, text);
        y += lineHeight;
    }
    if (y > lineHeight)
        s_scroll -= float(m_lastStep) * kGlide;
}
