#pragma once
#include "app/GameScreen.h"
#include "app/menus/ImageMapPanel.h"
#include "app/menus/FrontFrame.h"
#include "app/menus/ImageMapScreen.h"
#include "app/menus/PictureTiles.h"

#include <memory>
#include <string>
#include <vector>

class NfMain;

// The front end's home screen: a room whose eight objects are the menu
// items, hit through a 640 x 480 byte mask, with highlight images, sounds,
// Escape and m as shortcuts and a caption shown when the pointer rests.
class MainMenu : public GameScreen, public ImageMapPanel {
public:
    enum ITEM { kLogout, kCampaign, kMultiplayer, kPilotRoster, kOptions, kPaintRoom, kHouseEditor, kCredits, kItems };
    static constexpr const char* kMaskFile = "Graphics\\Frontend\\MainMenu\\mainmenu_mask.raw";
    static constexpr float kTooltipDelay = 1.0f;

    // Builds the items, shows itself and opens the pilot login.
    explicit MainMenu(NfMain* main);
    ~MainMenu() override;

    // The menu's table: mask value, shortcut key (0: none) and caption text
    // of each item.
    struct ItemInfo {
        int maskValue;
        int key;
        int caption;
    };
    static const ItemInfo& Item(int id);

    bool IsShown() override { return m_shown; }
    void Show(bool shown) override;
    void Input(InputEvent* event) override;
    void Step(float seconds) override;
    void Render(GtScreen* screen) override;
    bool AreaEvent(int areaId, int event) override;

    void Reset();
    const std::string& GetTooltip() const { return m_tooltip; }
    bool HasMask() const { return !m_mask.empty(); }
    ImageMapScreen& GetImageMap() { return m_screen; }

private:
    void DoShow();
    void DoHide();
    void OpenWindow(int item);

    NfMain* m_main;
    ImageMapScreen m_screen;
    FrontFrame m_frame;
    PictureTiles m_background;
    std::vector<unsigned char> m_mask;
    bool m_shown = false;
    bool m_showing = false;
    std::string m_tooltip;
    float m_rest = 0.0f;
    float m_delay = kTooltipDelay;
    float m_lastSeconds = 0.0f;
};
