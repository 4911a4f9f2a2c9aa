// What an aircraft shows without it taking part in its flight: stickers on
// its skin, the cockpit light's colour, and the propeller blur.
#include "types/aircraft/AirCraftSticker.h"
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"
#include "types/aircraft/AirCraftVaporTrail.h"

#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"

#include <cstdio>

namespace {

struct StickerPlace {
    const char* node;
    AirCraftSticker::Mode mode;
};

// Two places per slot; the tail's second side is mirrored vertically so
// both sides of the fin read right from outside.
const StickerPlace kStickerPlaces[AirCraftVehicle::kStickerCount][2] = {
    {{"stickertop_1", AirCraftSticker::kPlain}, {"stickertop_2", AirCraftSticker::kPlain}},
    {{"stickerbot_1", AirCraftSticker::kSides}, {"stickerbot_2", AirCraftSticker::kSides}},
    {{"stickertail_1", AirCraftSticker::kSides}, {"stickertail_2", AirCraftSticker::kVertical}},
};

// The sticker size stat of each slot.
const int kStickerStat[AirCraftVehicle::kStickerCount] = {6, 6, 7};

} // namespace

// The order matters: stickers come off before the base call changes the skin, then go onto
// whatever model m_models[0] holds afterwards. The cached node pointers are looked up again from
// that same model.
void AirCraftVehicle::SetSkin(const char* name)
{
    ClearStickers();
    VoVehicle::SetSkin(name);
    PaintStickers();
    FindDecorationNodes();
}

// Takes the stickers off the skin but keeps the objects, so PaintStickers can put them back.
void AirCraftVehicle::ClearStickers()
{
    for (auto& s : m_stickers)
        if (s)
            s->Clear();
}

void AirCraftVehicle::PaintStickers()
{
    EkNamedSrtNode* model = m_models[0];
    if (!model)
        return;
    for (int slot = 0; slot < kStickerCount; ++slot) {
        AirCraftSticker* s = m_stickers[slot].get();
        if (!s)
            continue;
        const float size = m_type->GetVehicleStat(kStickerStat[slot]);
        for (const StickerPlace& place : kStickerPlaces[slot])
            s->Paint(model, place.node, size, place.mode);
    }
}

// Without a model or with a slot out of range the request is dropped, not remembered for later. A
// valid name replaces the slot's sticker and paints it at once on both of the slot's places.
void AirCraftVehicle::SetSticker(int slot, const char* name)
{
    if (!m_models[0] || slot < 0 || slot >= kStickerCount)
        return;
    // The name reaches here from peers and becomes a file name under the
    // sticker folder: anything but a plain sticker name keeps the slot.
    if (!VoStickerName::IsValid(name)) {
        // The flag keeps repeated bad names from filling the log: after the first refusal the
        // later ones are silent.
        if (!m_warnedSticker && m_main)
            m_main->Write("AirCraft: sticker name refused, slot %d kept\n", slot);
        m_warnedSticker = true;
        return;
    }
    EkRoom* room = m_node.GetRoom();
    // An aircraft whose node is in no room yet uses the mission's world instead.
    if (!room)
        room = GetMissionWorld();
    m_stickers[slot].reset(new AirCraftSticker(name, room));
    const float size = m_type->GetVehicleStat(kStickerStat[slot]);
    for (const StickerPlace& place : kStickerPlaces[slot])
        m_stickers[slot]->Paint(m_models[0], place.node, size, place.mode);
}

namespace {

const char* const kVaporAnchors[AirCraftVehicle::kSideCount] = {"vapor_left2", "vapor_right2"};
const char* const kVaporTips[AirCraftVehicle::kSideCount] = {"vapor_left1", "vapor_right1"};

// p in the frame of a node (unit scale).
EkCoord3d InFrame(const EkSRT& frame, const EkCoord3d& p)
{
    // Dot products with the rows undo the rotation without a matrix inverse. This holds only while
    // the rows have unit length; a scaled frame would distort the result.
    const EkCoord3d d = p - frame.pos;
    return EkCoord3d(d.Dot(frame.row0), d.Dot(frame.row1), d.Dot(frame.row2));
}

} // namespace

// Everything cached is forgotten first, so a missing model or node leaves null pointers and zero
// offsets rather than pointers into a former model.
void AirCraftVehicle::FindDecorationNodes()
{
    for (Propeller& p : m_propellers)
        p = Propeller();
    for (int side = 0; side < kSideCount; ++side) {
        m_vaporAnchors[side] = nullptr;
        m_vaporOffsets[side] = EkCoord3d();
    }
    EkNamedSrtNode* model = m_models[0];
    if (!model)
        return;
    model->GetWorldRelation();
    for (int side = 0; side < kSideCount; ++side) {
        m_vaporAnchors[side] = model->GetByName(kVaporAnchors[side], true);
        if (EkNamedSrtNode* tip = model->GetByName(kVaporTips[side], true)) {
            tip->GetWorldRelation();
            // Measured from the model's origin, because VaporTrails uses it as a lever about the
            // body. The offset a trail is built with is a different one, measured from its anchor.
            m_vaporOffsets[side] = InFrame(model->world, tip->world.pos);
        }
    }
    // A node named plainly "propeller" wins over numbered ones and fills entry 0 alone.
    if (EkNamedSrtNode* single = model->GetByName("propeller", true)) {
        m_propellers[0].root = single;
        m_propellers[0].blades = single->GetByName("prop1", true);
        m_propellers[0].disc = single->GetByName("prop2", true);
        return;
    }
    // Numbering starts at propeller0 and must have no gaps: the search ends at the first missing
    // number, and the loops over m_propellers likewise stop at the first empty root.
    for (int k = 0; k < kMaxPropellers; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "propeller%d", k);
        EkNamedSrtNode* root = model->GetByName(name, true);
        if (!root)
            break;
        m_propellers[k].root = root;
        // Blades and disc are numbered through across the propellers: propeller0 has prop1 and
        // prop2, propeller1 has prop3 and prop4.
        std::snprintf(name, sizeof name, "prop%d", 2 * k + 1);
        m_propellers[k].blades = root->GetByName(name, true);
        std::snprintf(name, sizeof name, "prop%d", 2 * k + 2);
        m_propellers[k].disc = root->GetByName(name, true);
    }
}

// The option governs only the local player's own aircraft; others always want trails. With no
// console or no such variable the answer is yes.
bool AirCraftVehicle::WantsVaporTrails() const
{
    if (!IsLocalPrimary())
        return true;
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    return !console || !console->GetVariable("option_vaportrail") || console->GetBooleanVariable("option_vaportrail");
}

void AirCraftVehicle::VaporTrails(float dt)
{
    const bool wanted = WantsVaporTrails();
    EkNamedSrtNode* model = m_models[0];
    // Trails are built only while neither side has one. A side lacking its anchor or tip node is
    // passed over without stopping the other.
    if (wanted && !m_trails[kLeft] && !m_trails[kRight] && model) {
        for (int side = 0; side < kSideCount; ++side) {
            EkNamedSrtNode* anchor = model->GetByName(kVaporAnchors[side], true);
            EkNamedSrtNode* tip = model->GetByName(kVaporTips[side], true);
            if (!anchor || !tip)
                continue;
            anchor->GetWorldRelation();
            tip->GetWorldRelation();
            EkSRT frame = anchor->world;
            // Scaled on a copy, so InFrame gets unit rows and the node itself stays unchanged.
            frame.ScaleTo(1.0f);
            const EkCoord3d offset = InFrame(frame, tip->world.pos);
            m_trails[side].reset(new AirCraftVaporTrail(anchor->GetRoom(), offset, AirCraftVaporTrail::kSegments));
            m_trails[side]->Unhide(true);
        }
    } else if (!wanted && m_trails[kLeft] && m_trails[kRight]) {
        for (auto& t : m_trails)
            t.reset();
    }
    for (int side = 0; side < kSideCount; ++side) {
        EkNamedSrtNode* anchor = m_vaporAnchors[side];
        if (!m_trails[side] || !anchor)
            continue;
        anchor->GetWorldRelation();
        const EkSRT& w = anchor->world;
        const EkCoord3d& o = m_vaporOffsets[side];
        // Turns the stored offset back into world axes, giving the lever to the wing tip. The
        // point velocity then includes the aircraft's rotation, so in a roll the two tips drag
        // their trails differently.
        const EkCoord3d arm = w.row0 * o.x + w.row1 * o.y + w.row2 * o.z;
        m_trails[side]->Drag(dt, m_body.GetPointVel(arm));
    }
}

// A missing server or local player gives false, which WantsVaporTrails takes as somebody else's
// aircraft.
bool AirCraftVehicle::IsLocalPrimary() const
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    return local && local->GetPrimaryActor() == this;
}

void AirCraftVehicle::PreRenderVehicle()
{
    EkRoom* room = m_node.GetRoom();
    EkColorFlt lightColour(1.0f, 0.35f, 0.35f);
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    // Friends show green, everyone else red.
    if (local && local->GetTeam() == m_team)
        lightColour = EkColorFlt(0.35f, 1.0f, 0.35f);
    EkColorFltA trailColour(0.498f, 0.0f, 0.0f, 0.0f);
    if (local && local->GetTeam() == m_team)
        trailColour = EkColorFltA(0.0f, 0.498f, 0.0f, 0.0f);
    if (m_light) {
        // The light burns only in a dark room; an aircraft in no room keeps it off.
        m_light->on = room && room->IsDark();
        m_light->color = lightColour;
    }
    for (int side = 0; side < kSideCount; ++side) {
        AirCraftVaporTrail* trail = m_trails[side].get();
        EkNamedSrtNode* anchor = m_vaporAnchors[side];
        if (!trail || !anchor)
            continue;
        anchor->GetWorldRelation();
        trail->SetColor(trailColour, false);
        trail->localPos = anchor->world.pos;
        // The trail has a room of its own and must follow its anchor when the aircraft crosses
        // into another one.
        if (anchor->GetRoom() && anchor->GetRoom() != trail->GetRoom())
            trail->SetRoom(anchor->GetRoom(), false);
        trail->SetAnchor(anchor->world, m_body.velocity);
        trail->NotifyChange();
    }

    for (int i = 0; i < kMaxPropellers; ++i) {
        const Propeller& p = m_propellers[i];
        if (!p.root)
            break;
        if (m_engine > 0.1f) {
            // Blades and disc cross-fade as the engine runs up. At 0.2, f is 0.3: the disc gets
            // -0.7 and the blades -0.3. From about 0.43 on, f is 1, the disc has its full look and
            // the blades are hidden.
            float f = (m_engine - 0.1f) * 3.0f;
            if (f > 1.0f)
                f = 1.0f;
            if (p.disc) {
                EkColorFltA tint(0.0f, 0.0f, 0.0f, f - 1.0f);
                p.disc->SetColor(tint, true);
                p.disc->Unhide(true);
            }
            if (p.blades) {
                if (-f > -1.0f) {
                    EkColorFltA tint(0.0f, 0.0f, 0.0f, -f);
                    p.blades->SetColor(tint, true);
                    p.blades->Unhide(true);
                } else {
                    p.blades->Hide(true);
                }
            }
        } else {
            // At idle the blades must be shown again explicitly, since a fast engine has hidden
            // them.
            if (p.blades)
                p.blades->Unhide(true);
            if (p.disc)
                p.disc->Hide(true);
            if (p.spare)
                p.spare->Hide(true);
        }
    }
}
