#pragma once
#include "app/GameScreen.h"
#include "app/menus/FrontFrame.h"
#include "app/menus/ImageMapPanel.h"
#include "app/menus/ImageMapScreen.h"
#include "app/menus/PictureTiles.h"
#include "editors/paint/PaintBilinearGuard.h"

#include <memory>
#include <string>

class GtTextureGroup;
class GtTextureReference;
class NfMain;
class PaintModelPanel;
class PaintRoomEditor;

// The paint room: a full-screen front-end screen in which the player paints
// stickers (the sticker editor) and sees them on a turning aircraft (the
// model view) on a workbench of thirteen pictures, with an exit button, captions shown when the pointer rests and unfiltered
// textures while it is shown. It lives from the first "paintroom" until the
// program ends; leaving only hides it.
class PaintRoom : public GameScreen, public ImageMapPanel {
public:
    enum AREA : int { AREA_EXIT = 0 };
    static constexpr const char* kFolder = "Graphics\\Frontend\\PaintRoom";
    static constexpr int kPictures = 13;
    // A key held this long presses again, and again each time as long.
    static constexpr float kKeyRepeatDelay = 0.3f;

    explicit PaintRoom(NfMain* main);
    ~PaintRoom() override;

    bool IsShown() override { return m_shown; }
    void Show(bool shown) override;
    void Input(InputEvent* event) override;
    // Seconds.
    void Step(float seconds) override;
    void Render(GtScreen* screen) override;
    bool AreaEvent(int areaId, int event) override;

    PaintRoomEditor& GetEditor() { return *m_editor; }
    PaintModelPanel& GetModelPanel() { return *m_model; }
    ImageMapScreen& GetImageMap() { return m_screen; }
    const std::string& GetTooltip() const { return m_tooltip; }
    bool IsFilteringHeld() const { return m_bilinear.IsHeld(); }
    int GetPictureCount() const;

private:
    void DrawTooltip(GtScreen* screen);
    void RepeatKey(float seconds);

    NfMain* m_main;
    ImageMapScreen m_screen;
    FrontFrame m_frame;
    std::unique_ptr<GtTextureGroup> m_pictures;
    PictureTiles m_background;
    GtTextureReference* m_thirteenth = nullptr;
    PaintBilinearGuard m_bilinear;
    std::unique_ptr<PaintRoomEditor> m_editor;
    // Projects the editor's slots: goes before the editor.
    std::unique_ptr<PaintModelPanel> m_model;
    bool m_shown = false;
    std::string m_tooltip;
    float m_rest = 0.0f;
    int m_repeatKey = -1;  // the last key pressed while it is held
    float m_keyRepeat = 0.0f;
};
