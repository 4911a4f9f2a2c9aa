/*
 * Plays the credits as layers redrawn in each frame. The constructor loads the pictures, Step
 * advances scroll, page and crossfade by the elapsed time, and Render draws from that state, back
 * to front: backgrounds, text, noise, frame. m_page runs from 0 to the page count, the last value
 * being the time in which the final page scrolls out.
 */
#include "app/menus/CreditsScreen.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"

#include <cmath>
#include <string>

namespace {

GtTextureReference* Load(GtTextureGroup* group, const std::string& name)
{
    return group ? group->AddTexture(name.c_str(), true, false) : nullptr;
}

} // namespace

CreditsScreen::CreditsScreen(NfMain* main)
{
    NfConsole* console = main->GetConsole();
    // threadend must be read before it is reset; the other order would read back the 0 and leave
    // m_side empty.
    const int thread = console->GetValueVariable("threadend");
    console->Execute("set threadend 0");
    m_side = thread == 1 ? "al" : thread == 3 ? "ax" : "";
    if (main->GetTextureBank()) {
        m_group.reset(new GtTextureGroup(main->GetTextureBank()));
        m_group->AddSearchPath("graphics\\frontend\\creditscreen");
    }
    m_frame.Load(m_group.get(), (std::string("creds_") + m_side).c_str());
    // The first number that fails to load ends the list: with pages 1, 2 and 4 present, two are
    // kept.
    for (int n = 1; n <= kMaxPages; ++n) {
        GtTextureReference* page = Load(m_group.get(), "creds_text_" + std::to_string(n));
        if (!page)
            break;
        m_pages.push_back(page);
    }
    for (int n = 1; n <= kMaxPages; ++n) {
        GtTextureReference* background = Load(m_group.get(), "backgr_" + std::to_string(n));
        if (!background)
            break;
        m_backgrounds.push_back(background);
    }
    for (int n = 0; n < 8; ++n)
        m_noise[n] = Load(m_group.get(), "noise" + std::to_string(n + 1));
    console->Execute("cd_play 3");
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::Step(float seconds)
{
    m_phase += seconds * 0.2f;
    m_scroll -= seconds * 15.0f;
    // Pages lie 256 pixels apart. Adding 256 while moving to the next page leaves the text where
    // it was on the screen. From 335 the first wrap comes after 282 / 15 = 18.8 seconds.
    if (m_scroll <= 53.0f) {
        m_scroll += 256.0f;
        if (!m_pages.empty()) {
            ++m_page;
            if (m_page > int(m_pages.size())) {
                m_scroll = kScrollStart;
                m_page = 0;
            }
        }
    }
    // The phase grows by 0.2 a second, so each background lasts five seconds; with three of them,
    // phase 7.3 shows index 1.
    if (!m_backgrounds.empty())
        m_background = int(std::trunc(m_phase)) % int(m_backgrounds.size());
}

void CreditsScreen::Render(GtScreen* target)
{
    GtScreen* screen = m_layout.Aim(target);
    if (!screen)
        return;
    if (!m_backgrounds.empty()) {
        GtTexture* current = GtTextureReference::GetTexture(m_backgrounds[size_t(m_background)]);
        GtTexture* next =
            GtTextureReference::GetTexture(m_backgrounds[size_t(m_background + 1) % m_backgrounds.size()]);
        const float f = m_phase - std::floor(m_phase);
        // The cube delays the change: halfway through, a is 31 and the current picture still gets
        // 224.
        const int a = int(f * f * f * 255.0f);
        if (next)
            screen->BlitStretch(next, 247, 53, 344, 282, 0, 0, 255, 255, EkColorInt(uint32_t(a) << 24 | 0xFFFFFFu));
        if (current)
            screen->BlitStretch(current, 247, 53, 344, 282, 0, 0, 255, 255,
                                EkColorInt(uint32_t(255 - a) << 24 | 0xFFFFFFu));
    }
    const int count = int(m_pages.size());
    if (count > 0) {
        const float y = std::trunc(m_scroll);
        // Nine passes from faint to strong make the flicker: alpha rises from about 25 at k = 9 to
        // about 229 at k = 1, while the range of the random offset shrinks.
        for (int k = 9; k >= 1; --k) {
            const float A = float(k * 10);
            const uint32_t alpha = uint32_t((1.0f - 0.1f * float(k)) * 255.0f);
            const EkColorInt white(alpha << 24 | 0xFFFFFFu);
            // The offset is drawn once per pass, so neighbouring pages shift together and stay
            // aligned.
            const float jx = float(pl::Rand()) * (A + 20.0f) / 524288.0f;
            const float jy = float(pl::Rand()) * (A + 20.0f) / 524288.0f;
            auto blit = [&](int index, float py) {
                if (GtTexture* t = GtTextureReference::GetTexture(m_pages[size_t(index)]))
                    screen->Blit(t, 291 + jx, py + jy, 0, 0, 254.5f, 254.5f, white);
            };
            if (m_page >= 1 && m_page <= count)
                blit(m_page - 1, y - 256);
            if (m_page < count)
                blit(m_page, y);
            if (m_page + 1 < count)
                blit(m_page + 1, y + 256);
        }
    }
    // One grey for all tiles of the frame makes the whole noise layer flicker in brightness.
    const uint32_t g = uint32_t(uint8_t((pl::Rand() >> 10) + 127));
    const EkColorInt grey(0xFF000000u | g << 16 | g << 8 | g);
    // 12 columns by 10 rows, each tile with its own random noise picture.
    for (int x = 247; x < 608; x += 32)
        for (int y = 53; y < 352; y += 32) {
            const int n = int(float(pl::Rand()) / 32768.0f * 8.0f);
            if (GtTexture* t = GtTextureReference::GetTexture(m_noise[n & 7]))
                screen->Blit(t, float(x), float(y), grey);
        }
    m_frame.Draw(screen);
}
