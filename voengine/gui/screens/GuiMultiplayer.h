#pragma once
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"
#include "voengine/gui/screens/GuiModelPreview.h"
#include "voengine/gui/screens/GuiSticker.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <memory>

class GadScene;
class GadTextButton;
class GuiPlaneSetup;
class GuiStickerSetup;
class VoVehicleSkin;

// The window in which a multiplayer pilot sets up the aircraft to fly: its
// type, skin and three stickers, stored in the console variables
// "playertype", "playerskin" and "playersticker1" to "playersticker3", with
// a turning preview of the result. Its first button closes it, the second
// also leaves the network game for the main menu.
//
// The owner constructs it, offers the aircraft with AddAircraft and then
// calls SelectAircraft.
class GuiMultiplayer : public VoWindow, public NfTimeDependant, public VoWindowCallback {
public:
    static constexpr int kSlots = 3;
    // The client area: wide enough for the longest aircraft name beside
    // the ratings, and for the three tabs, in the window font.
    static constexpr float kWidth = 450.0f, kHeight = 295.0f;
    // The aircraft list's width, which the preview and the buttons follow.
    static constexpr float kAircraftListWidth = 250.0f;
    // Radians per second of real time the preview turns.
    static constexpr float kTurnSpeed = 1.0f;

    // Where a slot's sticker goes: its console variable, its two nodes with
    // their mirror modes, the vehicle stat giving its size, its sub-tab.
    struct Slot {
        const char* variable;
        const char* nodes[2];
        GuiSticker::Mirror mirrors[2];
        VEHICLE_STAT sizeStat;
        int tabEntry;
    };
    static const Slot kSlotTable[kSlots];

    explicit GuiMultiplayer(unsigned parentHandle = 0);
    ~GuiMultiplayer() override;

    void AddAircraft(const char* typeName);
    void SelectAircraft();
    // Rebuilds the preview: the type's skin, and the stickers that were on
    // it (or those the console variables name).
    void ShowAircraft(const char* typeName, const char* skinName);
    // Puts the named sticker on the slot's two places (none: takes it off).
    // A size of 0 keeps the size of the sticker it replaces. An invalid
    // name is refused and leaves the slot as it was.
    void SetSticker(int slot, const char* name, float size);

    // Whether name may become a sticker on every peer; a refusal is
    // reported on the console.
    static bool AcceptStickerName(const char* name);

    void Render(GtScreen* screen) override;
    void Refresh(int64_t elapsed) override;
    bool WindowEvent(VoWindowEvent* event) override;

    GuiSticker* GetSticker(int slot) const { return slot >= 0 && slot < kSlots ? m_stickers[slot].get() : nullptr; }
    GadScene* GetView() const { return m_view; }
    const GuiModelPreview& GetPreview() const { return m_preview; }
    // The paint scheme the preview's model was built with (null: none shown).
    const VoVehicleSkin* GetShownSkin() const { return m_shownSkin; }
    GuiPlaneSetup* GetPlaneSetup() const { return m_planeSetup.get(); }
    GuiStickerSetup* GetStickerPage() const { return m_stickerPage; }
    unsigned GetCloseButton() const { return m_closeButton; }
    unsigned GetLeaveButton() const { return m_leaveButton; }

private:
    std::unique_ptr<GuiSticker> m_stickers[kSlots];
    // A child of this window; a new aircraft replaces it.
    GadScene* m_view = nullptr;
    GuiModelPreview m_preview;
    const VoVehicleSkin* m_shownSkin = nullptr; // the type's, which outlives the screen
    std::unique_ptr<GuiPlaneSetup> m_planeSetup;
    GuiStickerSetup* m_stickerPage = nullptr; // a page among this window's children
    unsigned m_closeButton = 0;
    unsigned m_leaveButton = 0;
};
