#pragma once
#include "editors/house/objects/ObjectTypeGroup.h"

#include "app/menus/ImageMapPanel.h"
#include "app/menus/ImageMapScreen.h"

#include <memory>
#include <string>

class EkWorld;
class GtScreen;
class HeSelectObject;
class NfMain;
class ObjectCatalog;
class ObjectPanelOwner;
struct InputEvent;

// The house editor's bar of three type buttons below the view: furniture,
// accessory and toy. It owns the object catalogue and the world the
// catalogue's previews load into; releasing a button opens the object
// picker on that type.
class ObjectPanel : public ImageMapPanel {
public:
    // Hot areas.
    enum AREA { kFurniture = 3, kAccessory = 4, kToy = 5 };
    // The lowest and highest area the panel accepts events of.
    static constexpr int kFirstArea = 1, kLastArea = 5;
    static constexpr const char* kTextures = "Graphics\\Frontend\\HouseEditor";
    // Key repeat after a key press, seconds.
    static constexpr float kKeyRepeatDelay = 0.3f;

    // Builds the areas, shows the panel and scans the catalogue.
    ObjectPanel(NfMain* main, ObjectPanelOwner& owner);
    // Closes an open picker first: it shows a node of the catalogue.
    ~ObjectPanel() override;
    ObjectPanel(const ObjectPanel&) = delete;
    ObjectPanel& operator=(const ObjectPanel&) = delete;

    void Show() { m_shown = true; }
    void Hide() { m_shown = false; }
    bool IsShown() const { return m_shown; }
    // The editor turns the buttons off while an object is moved or the
    // floor map is shown.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_screen.IsEnabled(); }

    void Update(float seconds);
    void Input(InputEvent* event);
    // The buttons' images while the panel is shown.
    void Render(GtScreen* screen);
    bool AreaEvent(int areaId, int event) override;
    // The caption of the button under the pointer while the buttons are
    // on, else empty.
    std::string HoverText() const;

    // Makes type the current group and opens the picker on it (an open one
    // closes first).
    HeSelectObject* OpenPicker(ObjectType type);
    // The open picker, or none.
    HeSelectObject* GetPicker() const;

    ObjectCatalog& GetCatalog() { return *m_catalog; }
    const ObjectCatalog& GetCatalog() const { return *m_catalog; }
    ObjectType GetCurrentType() const { return m_current; }
    ObjectTypeGroup& GetCurrentGroup();
    ObjectPanelOwner& GetOwner() { return m_owner; }
    NfMain* GetMain() const { return m_main; }
    EkWorld* GetPreviewWorld() const { return m_previewWorld.get(); }
    ImageMapScreen& GetScreen() { return m_screen; }
    float GetKeyRepeatDelay() const { return m_keyRepeatDelay; }

private:
    void CreateAreas();
    void ClosePicker();

    NfMain* m_main;
    ObjectPanelOwner& m_owner;
    ImageMapScreen m_screen;
    bool m_shown = false;
    // The catalogue's previews live in this world: it goes after them.
    std::unique_ptr<EkWorld> m_previewWorld;
    std::unique_ptr<ObjectCatalog> m_catalog;
    ObjectType m_current = ObjectType::kFurniture;
    float m_keyRepeatDelay = 0.0f;
    float m_keyPressTime = 0.0f;
    unsigned m_picker = 0;
};
