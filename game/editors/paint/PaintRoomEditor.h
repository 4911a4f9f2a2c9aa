#pragma once
#include "app/menus/ImageMapPanel.h"
#include "editors/paint/PaintCanvas.h"
#include "editors/paint/PaintPalette.h"
#include "editors/paint/PaintToolHost.h"

#include <functional>
#include <memory>
#include <vector>

class GtDevice;
class GtScreen;
class GtTextureBank;
class GtTextureGroup;
class GtTextureReference;
class HotArea;
class ImageMapScreen;
class NfMain;
class PaintTool;

// The sticker editor of the paint room: the canvas with its grey squares, a
// 1:1 preview, six tools, undo and clear, the palette, the aircraft's three
// sticker slots with place, edit and delete, and load and save. It owns the
// canvas and the slot textures (on a texture bank of its own), the tools
// and the brushes.
class PaintRoomEditor : public ImageMapPanel, public PaintToolHost {
public:
    enum AREA : int {
        AREA_SLOT_TOP = 8,
        AREA_SLOT_BOTTOM = 9,
        AREA_SLOT_TAIL = 10,
        AREA_PLACE = 11,
        AREA_EDIT = 12,
        AREA_DELETE = 13,
        AREA_LOAD = 15,
        AREA_SAVE = 16,
        AREA_CANVAS = 18,
        AREA_PALETTE = 19,
        AREA_CLEAR = 20,
        AREA_UNDO = 21,
    };
    enum SLOT : int { SLOT_TOP = 0, SLOT_BOTTOM = 1, SLOT_TAIL = 2, SLOTS = 3 };
    static constexpr float kCanvasX = 188, kCanvasY = 35;
    static constexpr float kPreviewX = 53, kPreviewY = 31;
    static constexpr const char* kGreySquares = "greysquares";
    static constexpr const char* kMiscFolder = "Graphics\\Frontend\\PaintRoom\\misc";

    // The canvas and the slots are made for the device (none without one);
    // placed runs when a sticker is placed in a slot (the model view turns
    // to it).
    PaintRoomEditor(NfMain* main, GtDevice* device, ImageMapScreen& screen, std::function<void()> placed);
    ~PaintRoomEditor() override;
    PaintRoomEditor(const PaintRoomEditor&) = delete;
    PaintRoomEditor& operator=(const PaintRoomEditor&) = delete;

    bool AreaEvent(int areaId, int event) override;
    void Render(GtScreen* screen);

    PaintCanvas* GetCanvas() override { return m_canvas; }
    // Null outside 0 to 2 and without a device.
    PaintCanvas* GetSlotTexture(int slot) const;
    int GetCurrentSlot() const { return m_slot; }
    PaintPalette& GetPalette() { return m_palette; }
    PaintTool* GetActiveTool() const { return m_active; }
    PaintTool* GetTool(int areaId) const;

    // What the tools ask.
    uint32_t GetColour() const override { return m_palette.GetColour(); }
    const PaintCanvas::BrushMask* GetBrush(int size) const override;
    bool IsCanvasHeld() const override;
    bool IsInsideCanvasArea(float x, float y) const override;
    bool IsShiftDown() const override;
    float GetMouseX() const override;
    float GetMouseY() const override;
    void OpenSizeWindow(PaintTool& tool) override;
    void ShowMessage(int text) override;

private:
    void AddAreas();
    void ChooseTool(int areaId);
    void Place();
    void Edit();
    void Delete();
    void Save();
    void DrawPalette(GtScreen* screen) const;

    NfMain* m_main;
    GtDevice* m_device;
    ImageMapScreen& m_screen;
    std::function<void()> m_placed;
    std::unique_ptr<GtTextureBank> m_bank;
    std::unique_ptr<GtTextureGroup> m_group;  // on the own bank: goes before it
    GtTextureReference* m_grey = nullptr;
    PaintCanvas* m_canvas = nullptr;  // the bank's
    PaintCanvas* m_slots[SLOTS] = {};
    HotArea* m_canvasArea = nullptr;
    std::vector<std::unique_ptr<PaintTool>> m_tools;
    PaintTool* m_active = nullptr;
    PaintPalette m_palette;
    PaintCanvas::BrushMask m_small{}, m_large{};
    int m_slot = SLOT_TOP;
};
