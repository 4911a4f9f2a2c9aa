/*
 * Loads a house world, looks into it through one camera and turns button, key and mouse events
 * into camera moves, picks and object edits. LoadWorld replaces the scene and enters the first
 * usable room; SwitchRoom later changes the room's points, which UpdateCamera uses to move the
 * camera. Input changes flags such as m_mouseLook and m_falling, then hands the event to the
 * hot-area screen, whose areas report to AreaEvent. Update advances time, camera and edits once a
 * frame, and RenderView draws the result. The camera exists only once a scene has loaded, so a
 * null m_camera means there is nothing to move, pick or draw.
 */
#include "editors/house/view/HouseView.h"

#include "app/menus/FrontFrame.h"
#include "editors/house/view/FreeCameraMover.h"
#include "editors/house/view/HouseViewHost.h"
#include "editors/house/interactive/InteractiveSettingsWindow.h"
#include "editors/house/objects/LevelObject.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/view/PickTrace.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtFont.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include <cmath>
#include <cstdio>

namespace {

// One picture of a hot area. showOn and hideOn are the area events that switch it; with
// HOTAREA_NONE in both, the code picks the picture itself through ShowImage.
struct AreaImage {
    const char* name;
    float x, y;
    int showOn, hideOn;
    const char* second;
};

// One row of the button table that CreateAreas turns into a HotArea. A key or caption of 0 and a
// null pressSound mean the area has none, and image slots left out of the braces stay null and are
// skipped.
struct AreaDef {
    int id;
    float x, y, w, h;
    int key;
    int caption; // language text, 0 for none
    bool buttonSounds;
    const char* pressSound;
    AreaImage images[2];
};

// The ids tie each row to AreaEvent. kView has neither key nor caption, so the caption search in
// HoverText passes over it and goes on to pick in the 3D scene.
const AreaDef kAreas[] = {
    {HouseView::kLoadLevel, 458, 367, 47, 46, pl::key::L, 705, true, nullptr,
     {{"housebuttons_1", 449, 352, HOTAREA_PRESS, HOTAREA_RELEASE, nullptr}}},
    {HouseView::kSaveLevel, 506, 367, 49, 46, pl::key::S, 706, true, nullptr,
     {{"housebuttons_2", 449, 352, HOTAREA_PRESS, HOTAREA_RELEASE, nullptr}}},
    {HouseView::kNewLevel, 458, 414, 47, 50, pl::key::N, 707, true, nullptr,
     {{"housebuttons_3", 449, 352, HOTAREA_PRESS, HOTAREA_RELEASE, nullptr}}},
    {HouseView::kView, 35, 35, 520, 310, 0, 0, false, nullptr, {}},
    {HouseView::kFreeCamera, 226, 408, 39, 38, pl::key::Space, 704, false, "freecam",
     {{"cam_free", 214, 416, HOTAREA_NONE, HOTAREA_NONE, nullptr}}},
    {HouseView::kRotateRight, 175, 405, 25, 42, pl::key::Right, 702, true, nullptr,
     {{"cam_rot_right", 176, 395, HOTAREA_PRESS, HOTAREA_RELEASE, nullptr},
      {nullptr, 144, 416, HOTAREA_NONE, HOTAREA_NONE, "cam_rot_off"}}},
    {HouseView::kRotateLeft, 151, 405, 23, 42, pl::key::Left, 703, true, nullptr,
     {{"cam_rot_left", 143, 395, HOTAREA_PRESS, HOTAREA_RELEASE, nullptr}}},
    {HouseView::kTilt, 40, 406, 38, 45, pl::key::Up, 700, false, "switch",
     {{"cam_tilt_1", 24, 352, HOTAREA_NONE, HOTAREA_NONE, "cam_tilt_3"},
      {"cam_tilt_2", 24, 352, HOTAREA_NONE, HOTAREA_NONE, "cam_tilt_4"}}},
    {HouseView::kZoom, 98, 406, 36, 45, pl::key::Down, 701, false, "switch",
     {{"cam_zoom_1", 84, 352, HOTAREA_NONE, HOTAREA_NONE, "cam_zoom_3"},
      {"cam_zoom_2", 84, 352, HOTAREA_NONE, HOTAREA_NONE, "cam_zoom_4"}}},
    {HouseView::kMap, 581, 186, 31, 37, pl::key::M, 708, true, nullptr,
     {{"map_1", 576, 183, HOTAREA_PRESS, HOTAREA_RELEASE, nullptr}}},
    {HouseView::kFloorUp, 581, 133, 31, 52, pl::key::PadPlus, 709, true, nullptr,
     {{"scroll_1", 576, 130, HOTAREA_PRESS, HOTAREA_RELEASE, nullptr}}},
    {HouseView::kFloorDown, 581, 224, 31, 48, pl::key::PadMinus, 710, true, nullptr,
     {{"scroll_2", 576, 223, HOTAREA_PRESS, HOTAREA_RELEASE, nullptr}}},
};

// The lamp the view lights in a dark room.
constexpr float kLampInner = 5.0f, kLampOuter = 9.0f;
// Key repeat: a held key repeats this long after its delay.
constexpr float kRepeatStep = 0.02f;
// The label's box and text.
constexpr unsigned kLabelBox = 0xD0000030u;
constexpr float kLabelX = 85.0f, kLabelY = 325.0f, kLabelSlideDistance = 30.0f, kLabelSlideOut = 50.0f;
constexpr float kLabelSlideRate = 4.0f;

void SceneProgress(int percent, char* text) { ProgressUpdate(percent, text); }

// Builds the name of a room's helper null, so a room named "hall" with "_aim" gives "hall_aim". A
// null or nameless room gives the bare suffix; an empty suffix gives the plain room name, as
// SetRoomLabel uses it.
std::string RoomNull(EkRoom* room, const char* suffix)
{
    const char* name = room && room->name.GetName() ? room->name.GetName() : "";
    return std::string(name) + suffix;
}

} // namespace

// The areas are created before the world is loaded because SetupCamera, run during the load, sets
// the pictures of the tilt and zoom buttons. The result of LoadWorld is not kept: after a failure
// the view stands without a camera. Both main and host may be null.
HouseView::HouseView(NfMain* main, HouseViewHost* host, const char* firstWorld)
    : m_main(main), m_host(host), m_screen(main, IMAGEMAP_VARIANT::HouseEditor),
      m_objects(std::make_unique<LevelObjectList>())
{
    Reset();
    // The font is optional: when the bank is missing or the file does not load, m_font stays null
    // and RenderView leaves out the room label.
    if (GtTextureBank* bank = main ? main->GetTextureBank() : nullptr) {
        m_font = std::make_unique<GtFont>(bank, "Graphics\\Fonts");
        m_font->SetColor(EkColorInt(0xFFFFFFFFu));
        if (!m_font->Load("Graphics\\Fonts\\aeroplane.fnt"))
            m_font.reset();
    }
    // The search path has to be added before the marker texture is asked for by its bare name.
    if (GtTextureGroup* textures = m_screen.GetTextureGroup()) {
        textures->AddSearchPath("%s", kMapTextures);
        m_markerTexture = textures->AddTexture("he_marker", false, false);
    }
    CreateAreas();
    if (firstWorld)
        LoadWorld(firstWorld, true);
}

// The marker and the lamp are raw pointers that no member destructor would delete, and they must
// go while the world still exists, so the teardown is run here explicitly.
HouseView::~HouseView() { FreeWorld(); }

// Puts the camera motion, the label and the map back to their starting state. It does not touch
// the world or its objects; FreeWorld does that.
void HouseView::Reset()
{
    m_rig.Reset();
    m_freeCamera = m_mouseLook = false;
    m_velocity = EkCoord3d();
    m_angles = HouseCameraRig::Angles();
    m_labelSlide = 0.0f;
    m_label.clear();
    m_map.Clear();
    m_map.SetShown(false);
}

void HouseView::CreateAreas()
{
    const NfZone* zone = m_main ? &m_main->GetZone() : nullptr;
    for (const AreaDef& def : kAreas) {
        HotArea* area = m_screen.AddArea(def.id, def.x, def.y, def.w, def.h, this);
        if (def.key)
            area->SetKeyEvents(def.key, HOTAREA_PRESS, HOTAREA_RELEASE);
        // A slot that has only a second picture is still added, with an empty string as its name,
        // so the test accepts either of the two.
        for (const AreaImage& image : def.images)
            if (image.name || image.second)
                area->AddImageByName(image.x, image.y, image.name ? image.name : "", image.showOn, image.hideOn,
                                     image.second);
        if (def.caption)
            area->SetCaption(NfZone::GetText(zone, def.caption));
        if (def.buttonSounds) {
            area->AddSoundByName("button_down", HOTAREA_PRESS, HOTAREA_NONE);
            area->AddSoundByName("button_up", HOTAREA_RELEASE, HOTAREA_NONE);
        }
        if (def.pressSound)
            area->AddSoundByName(def.pressSound, HOTAREA_PRESS, HOTAREA_NONE);
    }
    // These three buttons have pictures that no event shows, so their first one is chosen by hand.
    if (HotArea* rotate = m_screen.FindArea(kRotateRight))
        rotate->ShowImage("");
    if (HotArea* tilt = m_screen.FindArea(kTilt))
        tilt->ShowImage("cam_tilt_1");
    if (HotArea* zoom = m_screen.FindArea(kZoom))
        zoom->ShowImage("cam_zoom_1");
}

bool HouseView::CheatActive(int id) const { return m_host && m_host->IsCheatActive(id); }

// Tears down in dependency order: the selection points into the object list, and the objects,
// marker, camera and lamp are tied to the world's rooms, so all of them go before m_world. Raw
// pointers are nulled after deletion because LoadWorld calls this again for the next world and the
// destructor calls it last.
void HouseView::FreeWorld()
{
    m_selected = nullptr;
    m_falling = false;
    m_valid = true;
    if (m_objects)
        m_objects->DeleteAll();
    delete m_marker;
    m_marker = nullptr;
    // The set is emptied, not replaced, because settings windows may share ownership of it.
    m_interactive->Clear();
    m_ids.Reset();
    m_camera.reset();
    delete m_lamp;
    m_lamp = nullptr;
    if (m_backdrop)
        m_backdrop->DeleteHierarchy();
    m_backdrop = nullptr;
    m_world.reset();
}

EkRoom* HouseView::GetRoom() const { return m_camera ? m_camera->GetRoom() : nullptr; }

// Runs after a scene load and at each change between fixed and free camera. Resetting the rig
// drops turn, tilt and zoom, so the two button pictures are set back to match. m_freeCamera must
// already hold its new value, since the near distance and the field of view depend on it.
void HouseView::SetupCamera()
{
    m_rig.Reset();
    if (HotArea* tilt = m_screen.FindArea(kTilt))
        tilt->ShowImage("cam_tilt_1");
    if (HotArea* zoom = m_screen.FindArea(kZoom))
        zoom->ShowImage("cam_zoom_1");
    // The lamp starts switched off; UpdateCamera turns it on while the camera's room is dark.
    if (m_lamp) {
        m_lamp->on = false;
        m_lamp->color = EkColorFlt(1.0f, 1.0f, 1.0f);
        m_lamp->intensity = 1.0f;
        m_lamp->innerRange = kLampInner;
        m_lamp->range = kLampOuter;
        // A dark room drops its baked light; the lamp lights it as it draws.
        m_lamp->paintsVertices = false;
    }
    if (!m_camera)
        return;
    // The centre is the middle of the window: (35 + 555) / 2 = 295 and (35 + 345) / 2 = 190.
    // GetPickRay measures the pointer from the same centre, so window and centre have to change
    // together.
    m_camera->SetWindow(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom);
    m_camera->SetCentre(kCentreX, kCentreY);
    m_camera->SetClippingDist(m_rig.Near(m_freeCamera), HouseCameraRig::kFar);
    m_camera->SetFov(m_rig.Fov(m_freeCamera));
}

// Reads the file at m_worldPath into a local object and moves it to m_file only on success, so a
// failed read leaves the previous world's records and map untouched. Cut ROOM records are reported
// but do not fail the load.
bool HouseView::LoadMap()
{
    VoChunkContainer file;
    if (m_worldPath.empty() || !file.Read(m_worldPath.c_str()))
        return false;
    HouseWorldFile world;
    if (!world.Read(file)) {
        if (m_main)
            m_main->Write("HouseView: '%s' is not a house world: %s\n", m_worldPath.c_str(), world.error.c_str());
        return false;
    }
    if (world.cutRooms && m_main)
        m_main->Write("HouseView: '%s' has %d cut ROOM records\n", m_worldPath.c_str(), world.cutRooms);
    m_file = std::move(world);
    m_map.Load(m_file, m_main ? m_main->GetPackageList() : nullptr, m_screen.GetTextureGroup());
    return true;
}

// Loads the scene into m_world, which must exist already. Camera and lamp are created only after
// success, which is why a non-null m_camera stands for a loaded scene elsewhere.
bool HouseView::LoadScene(const char* scene, bool ownLoadingScreen)
{
    if (ownLoadingScreen && m_main)
        ProgressInit(m_main, nullptr);
    EkLoadedScene* loaded = m_world->LoadSceneEkf(scene, m_screen.GetTextureGroup(), 0, SceneProgress);
    if (loaded)
        m_world->FreezeAll();
    // The progress screen is closed before the result is tested, so a failed load does not leave
    // it up.
    if (ownLoadingScreen && m_main)
        ProgressExit();
    if (!loaded)
        return false;
    m_camera = std::make_unique<EkCamera>();
    m_lamp = new EkLight;
    SetupCamera();
    // Until SwitchRoom finds a viewable room, the camera's room is the world itself.
    m_camera->SetRoom(m_world.get());
    delete loaded;
    return true;
}

// The backdrop is optional: without a name, or when its scene does not load or lacks a "backdrop"
// node, m_backdrop stays null and the world is used without one. It is hidden at once because
// RenderView shows it only for a pass of its own.
void HouseView::LoadBackdrop()
{
    if (m_file.backdrop.empty())
        return;
    if (GtTextureGroup* textures = m_screen.GetTextureGroup())
        textures->AddSearchPath("%s", "Graphics\\Backdrops\\textures");
    if (EkLoadedScene* back = m_world->LoadScene(m_file.backdrop.c_str(), m_screen.GetTextureGroup(), 0, nullptr)) {
        m_backdrop = back->GetSrtNodeByName("backdrop");
        delete back;
    }
    if (m_backdrop)
        m_backdrop->Hide(true);
}

// The file is read before anything is freed, so an unreadable file leaves the old world and camera
// standing, though the world path has changed and the level path is cleared. A scene that fails
// comes after FreeWorld, and then there is no camera.
bool HouseView::LoadWorld(const char* path, bool ownLoadingScreen)
{
    if (!path)
        return false;
    // Stored first because LoadMap takes the path from this member.
    m_worldPath = path;
    m_levelPath.clear();
    if (!LoadMap()) {
        if (m_main)
            m_main->Write("HouseView: cannot read the world '%s'\n", path);
        return false;
    }
    FreeWorld();
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    m_world.reset(new EkWorld(database ? database->GetEkRoot() : nullptr));
    if (!m_file.textures.empty())
        if (GtTextureGroup* textures = m_screen.GetTextureGroup())
            textures->AddSearchPath("%s", m_file.textures.c_str());
    if (!LoadScene(m_file.scene.c_str(), ownLoadingScreen)) {
        if (m_main)
            m_main->Write("HouseView: cannot load the scene '%s'\n", m_file.scene.c_str());
        return false;
    }
    LoadBackdrop();
    // Tries the rooms in file order and stops at the first that the scene contains and that has
    // both camera nulls. If none qualifies, the load still succeeds and the camera stays in the
    // world itself. A free camera must be placed here, as only the fixed camera moves to its room
    // by itself.
    for (const HouseWorldFile::Room& r : m_file.rooms) {
        EkName name;
        name.SetName(r.name.c_str());
        EkRoom* room = m_world->GetRoomByName(name);
        if (room && SwitchRoom(room)) {
            if (m_freeCamera)
                PlaceAtStart();
            break;
        }
    }
    CreateMarker();
    m_interactive->Create(m_world.get(), m_ids);
    return true;
}

bool HouseView::LoadInteractiveStates()
{
    VoChunkContainer level;
    if (m_levelPath.empty() || !level.Read(m_levelPath.c_str()))
        return false;
    m_interactive->LoadStates(level);
    return true;
}

// The name is checked first because RoomNull would otherwise search for a bare "_aim" that belongs
// to no particular room.
bool HouseView::IsViewable(EkRoom* room) const
{
    if (!room || !m_world || !room->name.GetName())
        return false;
    return m_world->GetNullByName(RoomNull(room, "_aim").c_str(), nullptr) &&
           m_world->GetNullByName(RoomNull(room, "_cam").c_str(), nullptr);
}

// Changes the room and its points but not the camera's position: the fixed camera then glides over
// in UpdateCamera, and the free camera keeps the place MoveCamera gives it. A room that is not
// viewable is refused before anything changes.
bool HouseView::SwitchRoom(EkRoom* room)
{
    if (!m_camera || !m_world || !IsViewable(room))
        return false;
    m_aim = IaPlacement::WorldPos(m_world->GetNullByName(RoomNull(room, "_aim").c_str(), nullptr));
    m_cameraPoint = IaPlacement::WorldPos(m_world->GetNullByName(RoomNull(room, "_cam").c_str(), nullptr));
    // The start null is optional; without it the free camera starts at the aim point.
    EkNull* start = m_world->GetNullByName(RoomNull(room, "_import_aim").c_str(), nullptr);
    m_start = start ? IaPlacement::WorldPos(start) : m_aim;
    m_camera->SetRoom(room);
    m_camera->NotifyChange();
    SetRoomLabel(room);
    // A slide of 1 puts the label at the far end of its path; Update brings it back towards 0.
    m_labelSlide = 1.0f;
    return true;
}

// A room that the world file does not list keeps the label and the map floor of the room before
// it.
void HouseView::SetRoomLabel(EkRoom* room)
{
    const HouseWorldFile::Room* record = m_file.FindRoom(RoomNull(room, ""));
    if (!record)
        return;
    m_label = record->label;
    // A floor past the map's last is ignored; the label still changes.
    m_map.FollowRoom(record->floor);
}

void HouseView::PlaceAtStart()
{
    if (!m_camera)
        return;
    m_camera->localPos = m_start;
    m_camera->NotifyChange();
}

// Switches a run of area ids, both ends included, and skips ids without an area. Callers rely on
// the order of the AREA enum: kRotateLeft to kTilt covers 8 to 11, that is both rotate buttons,
// zoom and tilt. A new id put inside such a run is switched with it.
void HouseView::SetAreasEnabled(int first, int last, bool on)
{
    for (int id = first; id <= last; ++id)
        if (HotArea* area = m_screen.FindArea(id))
            area->SetEnabled(on);
}

// Entering the free camera stops any old flight and jumps to the room's start point. Leaving it
// moves nothing here: UpdateCamera eases the camera back to the fixed view from wherever it was.
void HouseView::ToggleFreeCamera()
{
    m_freeCamera = !m_freeCamera;
    HotArea* free = m_screen.FindArea(kFreeCamera);
    if (m_freeCamera) {
        if (free)
            free->ShowImage("cam_free");
        m_screen.CancelArea(kRotateLeft);
        m_screen.CancelArea(kRotateRight);
        SetAreasEnabled(kRotateLeft, kTilt, false);
        m_velocity = EkCoord3d();
        PlaceAtStart();
    } else {
        if (free)
            free->ShowImage(nullptr);
        SetAreasEnabled(kRotateLeft, kTilt, true);
        m_mouseLook = false;
        // The cursor stays hidden while an object is selected.
        if (m_main && !m_main->IsMouseCursorVisible() && !m_selected)
            m_main->ShowMouseCursor();
    }
    SetupCamera();
}

void HouseView::RotateStep(bool left) { m_rig.RotateStep(left); }

void HouseView::ToggleZoom()
{
    const bool on = m_rig.ToggleZoom();
    if (HotArea* area = m_screen.FindArea(kZoom))
        area->ShowImage(on ? "cam_zoom_2" : "cam_zoom_1");
}

void HouseView::ToggleTilt()
{
    const bool on = m_rig.ToggleTilt();
    if (HotArea* area = m_screen.FindArea(kTilt))
        area->ShowImage(on ? "cam_tilt_2" : "cam_tilt_1");
}

// The mover gets the wish and returns the position and room reached, with IsViewable telling it
// which rooms count. On a change of room SwitchRoom brings the label, map floor and aim points
// along; the position is written afterwards in either case.
void HouseView::MoveCamera(const EkCoord3d& delta)
{
    if (!m_camera || !m_camera->GetRoom())
        return;
    FreeCameraMover mover([this](EkRoom* r) { return IsViewable(r); });
    const FreeCameraMover::Result r = mover.Move(m_camera->localPos, m_camera->GetRoom(), delta);
    if (r.room && r.room != m_camera->GetRoom())
        SwitchRoom(r.room);
    m_camera->localPos = r.pos;
    m_camera->NotifyChange();
}

// Needs a camera; UpdateCamera has checked it before calling.
void HouseView::ApplyAngles()
{
    m_camera->rotationMode = EkSrtNode::ROT_AXIS;
    m_camera->axisRot.order = 0;
    m_camera->axisRot.Set(m_angles.pitch, m_angles.yaw, m_angles.roll);
}

// Moves first and aims second, so the angles fit the new position. The fixed camera covers a share
// of the remaining way on each call: 4 units from its goal with a share of 0.25, it moves 1 unit,
// then 0.75, and so slows down as it arrives.
void HouseView::UpdateCamera(float seconds)
{
    if (!m_camera)
        return;
    const float k1 = HouseCameraRig::MoveShare(seconds);
    const float k2 = HouseCameraRig::TurnShare(seconds);
    const EkCoord3d target = m_selected ? m_selected->GetCentre() : m_aim;
    if (m_freeCamera) {
        if (m_mouseLook || m_selected) {
            // Brings the world matrix up to date before its axes are read: row2 is the direction
            // the Up key flies in, row0 the one for Right.
            m_camera->GetWorldRelation();
            const EkSRT& w = m_camera->world;
            if (m_screen.IsKeyDown(pl::key::Up))
                m_velocity += w.row2;
            if (m_screen.IsKeyDown(pl::key::Down))
                m_velocity -= w.row2;
            if (m_screen.IsKeyDown(pl::key::Left))
                m_velocity -= w.row0;
            if (m_screen.IsKeyDown(pl::key::Right))
                m_velocity += w.row0;
        }
        // Velocity and roll fade by the same factor, so the flight runs out and the view levels
        // itself once the keys are released.
        const float f = HouseCameraRig::Damping(seconds);
        m_velocity *= f;
        m_angles.roll *= f;
        MoveCamera(m_velocity * k1);
        if (m_selected)
            HouseCameraRig::Aim(m_angles, m_camera->localPos, target, k2);
    } else {
        // The offset is added to the target, not to the aim point, so the view follows a selected
        // object: one standing 2 units beside the aim point shifts the goal by the same 2 units.
        const EkCoord3d goal = target + m_rig.RoomOffset(m_aim, m_cameraPoint);
        m_camera->localPos += (goal - m_camera->localPos) * k1;
        HouseCameraRig::Aim(m_angles, m_camera->localPos, target, k2);
    }
    ApplyAngles();
    m_camera->SetFov(m_rig.Fov(m_freeCamera));
    m_camera->NotifyChange();
    // The matrix is renewed after the move because the lamp and the backdrop below are placed at
    // world.pos.
    m_camera->GetWorldRelation();

    EkRoom* room = m_camera->GetRoom();
    if (m_lamp) {
        if (room && room->IsDark()) {
            m_lamp->on = true;
            m_lamp->localPos = m_camera->world.pos;
            m_lamp->NotifyChange();
            // The lamp changes rooms only when needed. In a lit room it is merely switched off and
            // stays attached where it was.
            if (m_lamp->GetRoom() != room)
                m_lamp->AttachToRoom(room);
        } else {
            m_lamp->on = false;
        }
    }
    if (m_backdrop) {
        // The backdrop travels with the camera, so flying through the house never brings it any
        // nearer.
        m_backdrop->localPos = m_camera->world.pos;
        m_backdrop->NotifyChange();
        ScrollClouds(seconds);
    }
}

// Needs a backdrop; UpdateCamera checks for it. At 0.05 units a second the texture repeats every
// 20 seconds.
void HouseView::ScrollClouds(float seconds)
{
    const float step = kCloudSpeed * seconds;
    m_cloudScroll += step;
    // The texture repeats: whole units are taken back so the values stay
    // small.
    const float back = std::floor(m_cloudScroll);
    // The running sum stays below 1, and the coordinates lose the same whole units. From 0.98 with
    // a step of 0.03 the sum is 1.01, so back is 1, the sum becomes 0.01 and the coordinates
    // change by -0.97, which looks like +0.03 on a repeating texture.
    m_cloudScroll -= back;
    // Walks clouds0, clouds1 and so on and ends at the first number that is missing, so a gap
    // stops those after it from scrolling. A child that is not an object is skipped without ending
    // the walk.
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "clouds%d", i);
        EkNamedSrtNode* node = IaPlacement::Child(m_backdrop, name);
        if (!node)
            break;
        if (!node->IsObject())
            continue;
        EkMesh* mesh = static_cast<EkObject*>(node)->GetMesh();
        for (int p = 0; mesh && p < mesh->GetNbPolygons(); ++p)
            if (EkPolygon* polygon = mesh->GetPolygon(p))
                if (EkMappingCoords* m = polygon->GetMappingCoords()) {
                    m->v0 += step - back;
                    m->v1 += step - back;
                    m->v2 += step - back;
                }
    }
}

// Writes start and end only when it returns true.
bool HouseView::GetPickRay(EkCoord3d* start, EkCoord3d* end) const
{
    if (!m_camera || !m_main)
        return false;
    const EkCoord2d mouse = FrontFrame::Pointer(m_main);
    HotArea* view = m_screen.FindArea(kView);
    if (!view || !view->HitTest(mouse.x, mouse.y))
        return false;
    const float x = mouse.x - kCentreX, y = mouse.y - kCentreY;
    const float halfAngle = m_rig.Fov(m_freeCamera) * 0.5f * HouseCameraRig::kPi / 180.0f;
    // The distance in pixels at which the window's width fills the field of view. For 90 degrees
    // it is 260 / tan(45) = 260, so a pointer at the right edge, 260 from the centre, gives a ray
    // 45 degrees to the right. y is negated because screen rows count downwards.
    const float f = (kWindowRight - kWindowLeft) * 0.5f / std::tan(halfAngle);
    EkCoord3d d(x, -y, f);
    d.Normalize();
    d *= kPickLength;
    m_camera->GetWorldRelation();
    const EkSRT& w = m_camera->world;
    *start = w.pos;
    // The axes are normalized so that a scale in the camera's matrix cannot change the ray's
    // length of kPickLength.
    EkCoord3d rows[3] = {w.row0, w.row1, w.row2};
    for (EkCoord3d& r : rows)
        r.Normalize();
    *end = w.pos + rows[0] * d.x + rows[1] * d.y + rows[2] * d.z;
    return true;
}

// Button captions come first, then the scene, where a doorway wins over objects and an interactive
// object over a placed one. The scene is not asked while the map is shown. GetPickRay fails
// without a camera, so m_camera can be used after it.
std::string HouseView::HoverText()
{
    if (!m_screen.IsEnabled() || !m_main)
        return std::string();
    const EkCoord2d mouse = FrontFrame::Pointer(m_main);
    for (const auto& area : m_screen.GetAreas())
        if (area->IsEnabled() && !area->GetCaption().empty() && area->HitTest(mouse.x, mouse.y))
            return area->GetCaption();
    HotArea* view = m_screen.FindArea(kView);
    EkCoord3d from, to;
    if (!view || !view->IsEnabled() || m_map.IsShown() || !GetPickRay(&from, &to))
        return std::string();
    const PickTrace::Hit hit = PickTrace::Hover(from, to, m_camera->GetRoom(), m_freeCamera,
                                                [this](EkRoom* r) { return IsViewable(r); });
    if (hit.doorway)
        return m_main->GetZone().GetText(kDoorwayText);
    if (InteractiveObject* object = m_interactive->FindById(hit.id))
        return object->LabelText() ? m_main->GetZone().GetText(object->LabelText()) : std::string();
    if (LevelObject* object = FindObject(hit.id)) {
        const char* info = object->InfoText(CheatActive(0));
        return info ? info : "";
    }
    return std::string();
}

// The view and the camera buttons keep working; only level, map and floor buttons and the host's
// exit and object panel are switched. EnableButtons must cover the same set.
void HouseView::DisableButtons()
{
    SetAreasEnabled(kLoadLevel, kNewLevel, false);
    SetAreasEnabled(kMap, kFloorDown, false);
    if (m_host) {
        m_host->SetExitEnabled(false);
        m_host->SetObjectPanelEnabled(false);
    }
}

void HouseView::EnableButtons()
{
    SetAreasEnabled(kLoadLevel, kNewLevel, true);
    SetAreasEnabled(kMap, kFloorDown, true);
    if (m_host) {
        m_host->SetExitEnabled(true);
        m_host->SetObjectPanelEnabled(true);
    }
}

// Screen time advances first because the key repeat below is measured with it. Editing stops while
// the map covers the view, but an object already falling goes on falling.
void HouseView::Update(float seconds)
{
    m_screen.AdvanceTime(seconds);
    m_screen.ExpireEvents();
    const float now = m_screen.GetTime();
    // A press time of 0 means no key has been pressed yet. For a press at 10.0 the first repeat
    // comes after 10.0 + 0.3 + 0.02 = 10.32; the delay is then 0, so later ones follow after 0.02
    // each.
    if (m_keyPressTime != 0.0f && now - (m_keyPressTime + m_keyRepeatDelay) > kRepeatStep) {
        m_keyPressTime = now;
        m_keyRepeatDelay = 0.0f;
    }
    m_map.Update(seconds);
    UpdateCamera(seconds);
    m_interactive->Animate(seconds);
    UpdateFalling(seconds);
    if (!m_map.IsShown())
        UpdateEditing();
    // The slide loses a share of itself: a frame of 0.025 s takes a tenth, 1 to 0.9 to 0.81. A
    // frame longer than 0.25 s would carry it below 0, hence the clamp.
    m_labelSlide -= m_labelSlide * seconds * kLabelSlideRate;
    if (!(m_labelSlide > 0.0f))
        m_labelSlide = 0.0f;
}

// The view's own state is changed before the event goes to the hot areas, so AreaEvent already
// sees the new flags. Escape is looked at last.
void HouseView::Input(InputEvent* event)
{
    if (!event)
        return;
    switch (event->kind) {
    case INPUT_KEY_DOWN:
        if (event->code >= 0 && event->code < 256) {
            m_keyRepeatDelay = kKeyRepeatDelay;
            m_keyPressTime = m_screen.GetTime();
        }
        EditingKey(event->code);
        break;
    case INPUT_MOUSE_DOWN:
        // Button 0 drops the selected object, but only from a valid placement and not while it is
        // already falling. The fall starts from rest.
        if (event->code == 0 && !m_falling && m_selected && m_valid) {
            m_dropVelocity = EkCoord3d();
            m_falling = true;
        }
        break;
    case INPUT_MOUSE_UP:
        if (event->code != 0 && m_freeCamera && m_mouseLook) {
            m_mouseLook = false;
            if (m_main && !m_main->IsMouseCursorVisible())
                m_main->ShowMouseCursor();
        }
        break;
    case INPUT_MOUSE_X:
        // The event's code is the mouse count: 100 counts turn the view by 100 * 0.004 = 0.4
        // radians.
        if (m_freeCamera && m_mouseLook)
            m_angles.yaw += kLookRate * float(event->code);
        EditingMouseX(event->code);
        break;
    case INPUT_MOUSE_Y:
        if (m_freeCamera && m_mouseLook)
            m_angles.pitch -= kLookRate * float(event->code);
        EditingMouseY(event->code);
        break;
    default: break;
    }
    m_screen.Dispatch(event);
    // Escape puts the object back where it was picked up. If RestorePlacement finds no placement
    // to return to, the object is deleted instead. During a fall the key has no effect on it.
    if (event->kind == INPUT_KEY_UP && event->code == pl::key::Escape && m_selected && !m_falling) {
        const bool placed = m_selected->RestorePlacement();
        Deselect(!placed);
    }
}

void HouseView::Render(GtScreen* screen)
{
    if (!m_camera || !screen)
        return;
    m_screen.DrawImages(screen);
    if (!m_map.IsShown())
        DrawHelpBox(screen);
}

void HouseView::RenderView(GtScreen* screen)
{
    if (!m_camera || !screen)
        return;
    m_camera->SetScreen(screen);
    EkRoom* room = m_camera->GetRoom();
    // The free camera draws the backdrop in a pass of its own, with a depth range that reaches far
    // beyond the house. Room and clipping are restored before the house is drawn; otherwise the
    // camera would remain in the backdrop's room, which picking and movement would then use too.
    if (m_freeCamera && m_backdrop && room) {
        m_backdrop->Unhide(true);
        m_camera->SetRoom(m_backdrop->GetRoom());
        m_camera->SetClippingDist(kBackdropNear, kBackdropFar);
        m_camera->Render(false);
        m_backdrop->Hide(true);
        m_camera->SetRoom(room);
        m_camera->SetClippingDist(m_rig.Near(m_freeCamera), kFar);
    }
    m_camera->Render(true);
    if (m_font && !m_label.empty()) {
        m_font->SetScreen(screen);
        // With a text width of 100, a slide of 1 prints at 85 - 150 = -65, off the left edge, 0.5
        // prints at 10 and 0 at 85. Meanwhile the box rises 30 pixels into place behind the text.
        const float s = m_labelSlide;
        const float w = float(m_font->GetStringWidth("%s", m_label.c_str()));
        const float h = float(m_font->GetStringHeight("%s", m_label.c_str()));
        screen->Fill(EkColorInt(kLabelBox), kLabelX - 2.0f, kLabelY - 2.0f + kLabelSlideDistance * s, w + 4.0f,
                     h + 4.0f, GT_ALPHA_BLEND);
        m_font->Print(int(kLabelX - (w + kLabelSlideOut) * s), int(kLabelY), m_label.c_str());
    }
}

// Does nothing while the cursor is hidden, as in mouse-look. The clicked id is stored whichever
// kind of object it belongs to, and interactive objects are looked up before placed ones.
void HouseView::ViewClick()
{
    EkCoord3d from, to;
    if (!m_camera || (m_main && !m_main->IsMouseCursorVisible()) || !GetPickRay(&from, &to))
        return;
    const PickTrace::Hit hit = PickTrace::Click(from, to, m_camera->GetRoom());
    m_lastClickId = hit.id;
    if (InteractiveObject* object = m_interactive->FindById(hit.id)) {
        m_lastConfig = object->OpenConfig(CheatActive(0));
        m_lastConfigId = object->GetId();
        if (m_main)
            InteractiveSettingsWindow::Open(m_interactive, *object, m_lastConfig);
    } else if (LevelObject* placed = FindObject(hit.id)) {
        PickUp(placed);
    }
}

// With the free camera this starts mouse-look, which lasts until Input sees a button other than 0
// released. With a fixed camera it steps through the doorway under the pointer, if SwitchRoom
// accepts the room behind it.
void HouseView::ViewRightClick()
{
    if (!m_camera || (m_main && !m_main->IsMouseCursorVisible()))
        return;
    if (m_freeCamera) {
        m_mouseLook = true;
        if (m_main)
            m_main->HideMouseCursor();
        return;
    }
    EkCoord3d from, to;
    if (!GetPickRay(&from, &to))
        return;
    if (EkRoom* room = PickTrace::Doorway(from, to, m_camera->GetRoom()))
        SwitchRoom(room);
}

// Returns true for every event of a known area, even one it does nothing with. Most buttons act on
// the press; the three level buttons open their dialog on the release.
bool HouseView::AreaEvent(int areaId, int event)
{
    switch (areaId) {
    case kMap:
        if (event == HOTAREA_PRESS)
            ToggleMap();
        return true;
    case kFloorUp:
    case kFloorDown:
        if (event == HOTAREA_PRESS)
            SelectFloor(m_map.GetCurrent() + (areaId == kFloorUp ? 1 : -1));
        return true;
    case kView:
        if (event == HOTAREA_PRESS) {
            if (m_map.IsShown()) {
                if (m_world)
                    MapClick();
            } else {
                ViewClick();
            }
        } else if (event == HOTAREA_RPRESS && !m_map.IsShown()) {
            ViewRightClick();
        }
        return true;
    case kFreeCamera:
        if (event == HOTAREA_PRESS)
            ToggleFreeCamera();
        return true;
    case kRotateLeft:
    case kRotateRight:
        if (event == HOTAREA_PRESS)
            RotateStep(areaId == kRotateLeft);
        return true;
    case kZoom:
        if (event == HOTAREA_PRESS)
            ToggleZoom();
        return true;
    case kTilt:
        if (event == HOTAREA_PRESS)
            ToggleTilt();
        return true;
    case kLoadLevel:
    case kSaveLevel:
    case kNewLevel:
        if (event == HOTAREA_RELEASE && m_host)
            m_host->OpenDialog(areaId == kLoadLevel   ? HouseViewHost::Dialog::LoadLevel
                               : areaId == kSaveLevel ? HouseViewHost::Dialog::SaveLevel
                                                      : HouseViewHost::Dialog::NewLevel);
        return true;
    default: return false;
    }
}
