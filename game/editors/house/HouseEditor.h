#pragma once
#include "app/GameScreen.h"
#include "app/menus/FrontFrame.h"
#include "app/menus/ImageMapPanel.h"
#include "app/menus/ImageMapScreen.h"
#include "app/menus/PictureTiles.h"
#include "editors/house/picker/ObjectPanelOwner.h"
#include "editors/house/view/HouseViewHost.h"
#include "ek/scene/math/EkCoord2d.h"
#include "voengine/core/console/VoCheatCallback.h"

#include <memory>
#include <string>

class GtTextureGroup;
class HouseLevelSession;
class HouseView;
class NfMain;
class ObjectCatalog;
class ObjectPanel;
class ObjectCatalogEntry;

// The house editor: a full-screen front-end screen around the house view,
// in which the player furnishes a house world and saves it as a user level.
// It draws the editor's background over the view, routes input and frames
// to the view, shows captions when the pointer rests, knows two cheat
// words and opens the level dialogs. It lives from the first "edithouse"
// until the program ends; leaving only hides it. While any GUI window is
// open, nothing is edited.
class HouseEditor : public GameScreen,
                    public ImageMapPanel,
                    public HouseViewHost,
                    public ObjectPanelOwner,
                    public VoCheatCallback {
public:
    enum AREA : int { AREA_EXIT = 15 };
    enum CHEAT : unsigned { CHEAT_QUILT = 0, CHEAT_SPINWHEELS = 1, kCheats = 2 };
    static constexpr const char* kCheatWords[kCheats] = {"quilt", "spinwheels"};
    static constexpr const char* kTilePrefix = "editor_";
    static constexpr float kKeyRepeatDelay = 0.3f;

    explicit HouseEditor(NfMain* main);
    ~HouseEditor() override;
    HouseEditor(const HouseEditor&) = delete;
    HouseEditor& operator=(const HouseEditor&) = delete;

    // GameScreen.
    bool IsShown() override { return m_shown; }
    void Show(bool shown) override;
    void Input(InputEvent* event) override;
    // Seconds.
    void Step(float seconds) override;
    void Render(GtScreen* screen) override;

    bool AreaEvent(int areaId, int event) override;
    bool CheatCode(unsigned id) override;
    // ObjectPanelOwner: a catalogue entry chosen to be placed (flag false).
    void ObjectChosen(bool flag, ObjectCatalogEntry* entry) override;

    // HouseViewHost and ObjectPanelOwner.
    bool IsCheatActive(int id) const override;
    void SetExitEnabled(bool on) override;
    void SetObjectPanelEnabled(bool on) override;
    void ShowMessage(const char* text, const char* caption) override;
    void OpenDialog(Dialog dialog) override;

    HouseView& GetView() { return *m_view; }
    HouseLevelSession& GetSession() { return *m_session; }
    ObjectCatalog& GetCatalog();
    ObjectPanel& GetPanel() { return *m_panel; }
    ImageMapScreen& GetImageMap() { return m_screen; }
    const std::string& GetTooltip() const { return m_tooltip; }
    int GetTileCount() const { return m_background.Count(); }

private:
    void UpdateTooltip();

    NfMain* m_main;
    ImageMapScreen m_screen;
    FrontFrame m_frame;
    std::unique_ptr<GtTextureGroup> m_tiles;
    PictureTiles m_background;
    bool m_shown = false;
    bool m_cheats[kCheats] = {false, false};
    float m_frameTime = 0.0f;
    float m_keyRepeatDelay = 0.0f;
    float m_rest = 0.0f;
    std::string m_tooltip;
    // The placed objects refer to the catalogue's entries, which the panel
    // owns: the view goes before the panel.
    std::unique_ptr<ObjectPanel> m_panel;
    std::unique_ptr<HouseView> m_view;
    std::unique_ptr<HouseLevelSession> m_session;
};
