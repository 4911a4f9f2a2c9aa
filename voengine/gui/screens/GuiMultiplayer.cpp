/*
 * Runs the multiplayer aircraft set-up window: tabs for stickers and plane, with a preview that
 * turns in real time. ShowAircraft rebuilds the preview for a type and skin and carries the
 * stickers over, while SetSticker changes one slot on the standing model. Both the destructor and
 * ShowAircraft take things down in the same order: stickers, model, view. Refresh advances the
 * angles by the elapsed time, and Render settles the pose before drawing.
 */
#include "voengine/gui/screens/GuiMultiplayer.h"

#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/files/VoStickerName.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/GadScene.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/screens/GuiPlaneSetup.h"
#include "voengine/gui/screens/GuiScreenText.h"
#include "voengine/gui/screens/GuiStickerSetup.h"
#include "voengine/objects/vehicles/VoVehicleSkin.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <string>

// The row number is the slot index that m_stickers and SetSticker use. Both nodes of a row get the
// same sticker, each with its own mirror mode; the last row is the one whose two modes differ.
const GuiMultiplayer::Slot GuiMultiplayer::kSlotTable[kSlots] = {
    {"playersticker1", {"stickertop_1", "stickertop_2"}, {GuiSticker::MIRROR_NONE, GuiSticker::MIRROR_NONE}, 6, 79},
    {"playersticker2", {"stickerbot_1", "stickerbot_2"}, {GuiSticker::MIRROR_SIDES, GuiSticker::MIRROR_SIDES}, 6, 78},
    {"playersticker3", {"stickertail_1", "stickertail_2"}, {GuiSticker::MIRROR_SIDES, GuiSticker::MIRROR_VERTICAL}, 7,
     77},
};

namespace {

// A free function, because the base class needs the heap before the window's own members exist;
// null without a main object.
NfTimeHeap* RealTime()
{
    NfMain* main = NfMain::Get();
    return main ? main->GetRealTimeHeap() : nullptr;
}

NfConsole* Console()
{
    NfMain* main = NfMain::Get();
    return main ? main->GetConsole() : nullptr;
}

} // namespace

GuiMultiplayer::GuiMultiplayer(unsigned parentHandle)
    : VoWindow(VOWINDOWSTYLE_CAPTION, nullptr, parentHandle), NfTimeDependant(RealTime())
{
    SetSize(EkCoord2d(kWidth, kHeight));
    m_layoutName = "GuiMultiplayer";
    SetCaption(GuiScreenText::Get(73));
    auto* group = new GadFolderGroup(0.0f, 0.0f, GetHandle(), nullptr);
    m_stickerPage = new GuiStickerSetup(this, group, new GadFolderButton(GuiScreenText::Get(74), group));
    m_planeSetup = std::make_unique<GuiPlaneSetup>(this, group);
    // The two buttons share the bottom row, half of it each.
    const float half = kWidth / 2.0f;
    auto* close = new GadTextButton(0.0f, 260.0f, GuiScreenText::Get(28), nullptr, GetHandle(), this);
    close->RestrictWidth(half);
    SetActiveChild(close);
    auto* leave = new GadTextButton(half, 260.0f, GuiScreenText::Get(72), nullptr, GetHandle(), this);
    leave->RestrictWidth(half);
    m_closeButton = close->GetHandle();
    m_leaveButton = leave->GetHandle();
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(this, true);
}

GuiMultiplayer::~GuiMultiplayer()
{
    // The stickers' layers lie on the preview's model and their projectors
    // in its room: they go first, then the model, then the view with the
    // other children.
    for (std::unique_ptr<GuiSticker>& sticker : m_stickers)
        sticker.reset();
    m_preview.TakeDown();
    m_planeSetup.reset();
    SetTimeHeap(nullptr);
}

bool GuiMultiplayer::AcceptStickerName(const char* name)
{
    if (VoStickerName::IsValid(name))
        return true;
    // The precision caps how much of an overlong name reaches the console; a null name prints as
    // nothing.
    if (NfMain* main = NfMain::Get())
        main->Write("%.64s: not a sticker name (letters, digits and \"_\", 1 to %d long)\n", name ? name : "",
                    VoStickerName::kMaxLength);
    return false;
}

void GuiMultiplayer::AddAircraft(const char* typeName) { m_planeSetup->AddAircraft(typeName); }

void GuiMultiplayer::SelectAircraft()
{
    NfConsole* console = Console();
    m_planeSetup->SelectAircraft(console ? console->GetStringVariable("playertype") : nullptr);
    m_stickerPage->SelectStickers();
}

void GuiMultiplayer::ShowAircraft(const char* typeName, const char* skinName)
{
    // Own copies, because the sticker that supplies a name is destroyed right after it is read.
    std::string names[kSlots];
    NfConsole* console = Console();
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_stickers[slot]) {
            names[slot] = m_stickers[slot]->GetName();
            m_stickers[slot].reset();
        } else if (const char* value = console ? console->GetStringVariable(kSlotTable[slot].variable) : nullptr) {
            // A slot without a sticker falls back to its console variable, which is how the first
            // build comes by its stickers.
            names[slot] = value;
        }
    }
    m_preview.TakeDown();
    m_shownSkin = nullptr;
    delete m_view;
    m_view = new GadScene(10.0f, 160.0f, kWidth - 30.0f, 90.0f, GetHandle(), nullptr);
    GuiModelPreview::Light(m_view);

    VoVehicleType* type = GuiPlaneSetup::FindVehicleType(typeName);
    // A type offering no skin but its default one shows that.
    VoVehicleSkin* skin = type ? type->GetSkinByName(skinName ? skinName : "textures") : nullptr;
    EkNamedSrtNode* model = skin ? m_view->AddObject(skin->GetThirdPerson()) : nullptr;
    // A missing type, skin or object ends here as a null model: the view stays empty and the
    // gathered names are dropped, so the next call looks to the console variables again.
    if (!model)
        return;
    if (EkRoom* room = model->GetRoom()) {
        // Projections into the room reach only polygons of the room's own
        // world that have a dynamic BSP.
        model->SetRoom(room->GetWorld(), true);
        model->CreateDynamicBsp(true);
        model->EnableDynamicBsp(true);
        model->SetRoom(room, true);
    }
    // Show comes before FitCamera, which fits the model that Show has stored and fails without
    // one.
    m_preview.Show(model, m_view);
    // The strip is far wider than high: the whole aircraft in it.
    m_preview.FitCamera(m_view);
    m_shownSkin = skin;
    // The size comes from the new type's stat, not from the old sticker; type is not null here,
    // because the model came from its skin.
    for (int slot = 0; slot < kSlots; ++slot)
        if (!names[slot].empty())
            SetSticker(slot, names[slot].c_str(), type->GetVehicleStat(kSlotTable[slot].sizeStat));
}

void GuiMultiplayer::SetSticker(int slot, const char* name, float size)
{
    if (!m_preview.GetModel() || slot < 0 || slot >= kSlots)
        return;
    if (name && !AcceptStickerName(name))
        return;
    if (m_stickers[slot]) {
        // Read before the reset destroys the old sticker. In an empty slot a size of 0 stays 0.
        if (size == 0.0f)
            size = m_stickers[slot]->GetSize();
        m_stickers[slot].reset();
    }
    if (!name)
        return;
    EkNamedSrtNode* model = m_preview.GetModel();
    m_stickers[slot] = std::make_unique<GuiSticker>(name, model->GetRoom(), size);
    for (int i = 0; i < 2; ++i)
        m_stickers[slot]->Apply(model, kSlotTable[slot].nodes[i], kSlotTable[slot].mirrors[i]);
}

// The elapsed time is in milliseconds: 20 gives 0.02 s, so the model turns 0.02 radians and its
// propellers 10 x 0.02 = 0.2.
void GuiMultiplayer::Refresh(int64_t elapsed) { m_preview.Turn(float(elapsed) * 0.001f, kTurnSpeed); }

void GuiMultiplayer::Render(GtScreen* screen)
{
    // The rocking follows from the y angle alone, so several Refresh calls between two frames need
    // just this one update.
    m_preview.Rock();
    VoWindow::Render(screen);
}

bool GuiMultiplayer::WindowEvent(VoWindowEvent* event)
{
    // Told apart by handle: their captions come from the language table and
    // may well be equal (both missing, for one).
    if (!event || event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_closeButton) {
        Destroy();
    } else if (event->handle == m_leaveButton) {
        Destroy();
        // What follows uses the console and no member of this window, so it does not depend on the
        // window after Destroy.
        if (NfConsole* console = Console()) {
            console->Execute("shutdown");
            console->Execute("menu true");
        }
    }
    return true;
}
