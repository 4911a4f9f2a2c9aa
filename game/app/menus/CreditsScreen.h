#pragma once
#include "app/GameScreen.h"
#include "app/menus/FrontFrame.h"
#include "app/menus/PictureTiles.h"

#include <memory>
#include <vector>

class GtTextureGroup;
class GtTextureReference;
class NfMain;

// The credits: text pages scrolling up a flickering screen inside a framed
// picture, over crossfading backgrounds, until Escape or Space.
class CreditsScreen : public GameScreen {
public:
    static constexpr int kMaxPages = 50;
    static constexpr float kScrollStart = 335.0f;

    explicit CreditsScreen(NfMain* main);
    ~CreditsScreen() override;

    bool IsShown() override { return m_running; }
    // Hiding ends the credits (Escape or Space).
    void Show(bool shown) override { m_running = shown && m_running; }
    // The credits take no input of their own: the program routes Escape and
    // Space to Show(false) and swallows the rest.
    void Input(InputEvent*) override {}
    void Step(float seconds) override;
    void Render(GtScreen* screen) override;

    int GetPage() const { return m_page; }
    float GetScroll() const { return m_scroll; }
    int GetPageCount() const { return int(m_pages.size()); }
    int GetBackgroundIndex() const { return m_background; }
    const char* GetSide() const { return m_side; }

private:
    std::unique_ptr<GtTextureGroup> m_group;
    PictureTiles m_frame;
    FrontFrame m_layout;
    std::vector<GtTextureReference*> m_pages;
    std::vector<GtTextureReference*> m_backgrounds;
    GtTextureReference* m_noise[8] = {};
    const char* m_side = "";
    int m_page = 0;
    float m_scroll = kScrollStart;
    float m_phase = 0.0f;
    int m_background = 0;
    bool m_running = true;
};
