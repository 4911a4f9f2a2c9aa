/*
 * Shows one aircraft model at a time, built on demand and kept for each pair of aircraft and
 * camouflage. Keys, buttons and the list window move the catalogue's current entry, and the
 * ShowCurrent methods then build or fetch that model, move it from its aircraft's room into the
 * view's room and hide the one before. Stickers are projected once, while the model is being
 * built. Each frame Update poses the model and glides the camera, and Render draws the result. An
 * aircraft that fails to load is dropped from the catalogue, and the panel hides itself when none
 * is left.
 */
#include "editors/paint/PaintModelPanel.h"

#include "app/menus/HotArea.h"
#include "app/menus/ImageMapScreen.h"
#include "editors/paint/PaintCanvas.h"
#include "editors/paint/PaintRoomEditor.h"
#include "editors/paint/PaintTexts.h"
#include "editors/paint/PrChoiceWindow.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtFont.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfActorType.h"
#include "voengine/gui/GuiViewFit.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <cmath>
#include <vector>

namespace {
// Loads only the templates of a scene file.
constexpr int kTemplatesOnly = 8192;
constexpr const char* kFontFolder = "Graphics\\Fonts";
constexpr const char* kFontFile = "Graphics\\Fonts\\digital_small.fnt";
constexpr uint32_t kNameColour = 0xFFFFFFFFu;

// The aircraft type's stats for the sticker edges.
constexpr VEHICLE_STAT kWingStickerStat = 6, kTailStickerStat = 7;

// The node the close-up looks at, by slot.
const char* const kCloseUpNodes[PaintRoomEditor::SLOTS] = {"stickertop_1", "stickerbot_1", "stickertail_1"};

struct Button {
    int id;
    float x, y, w, h;
    int key;
    const char* image;
    float imageX, imageY;
    int caption;
};
const Button kButtons[] = {
    {PaintModelPanel::AREA_MODEL, 38, 419, 46, 32, pl::key::M, "pr_model", 20, 407, 768},
    {PaintModelPanel::AREA_CAMOUFLAGE, 84, 419, 46, 32, pl::key::C, "pr_camo", 67, 407, 767},
    {PaintModelPanel::AREA_VIEW_MODE, 84, 322, 46, 32, pl::key::V, "pr_view", 67, 303, 761},
};
struct KeyArea {
    int id;
    int key;
};
const KeyArea kKeyAreas[] = {
    {PaintModelPanel::AREA_NEXT_AIRCRAFT, pl::key::PageDown},
    {PaintModelPanel::AREA_PREVIOUS_AIRCRAFT, pl::key::PageUp},
    {PaintModelPanel::AREA_NEXT_CAMOUFLAGE, pl::key::End},
    {PaintModelPanel::AREA_PREVIOUS_CAMOUFLAGE, pl::key::Home},
};

// The lights of the view: three points around the model.
const EkCoord3d kLightPositions[] = {{0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {0.0f, 0.1f, -0.5f}};
constexpr float kLightIntensity = 1.0f, kLightInner = 1.0f, kLightRange = 2.0f;

// The angle a into (-pi, pi].
float Wrapped(float a)
{
    constexpr float kPi = 3.14159265f;
    // An angle of 3.5 becomes 3.5 - 6.283 = -2.783, and exactly -pi becomes pi. The loops run once
    // per whole turn, so they suit angles that are only a few turns out.
    while (a > kPi)
        a -= 2.0f * kPi;
    while (a <= -kPi)
        a += 2.0f * kPi;
    return a;
}

// Both kinds of slash count and only the last dot is cut: "a\\b/c.d.e" gives "c.d". Without a dot
// rfind returns npos, and the whole name is kept.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}
} // namespace

const PaintModelPanel::Place PaintModelPanel::kPlaceTable[kPlaces] = {
    {"stickertop_1", PaintRoomEditor::SLOT_TOP, GuiSticker::MIRROR_VERTICAL},
    {"stickertop_2", PaintRoomEditor::SLOT_TOP, GuiSticker::MIRROR_VERTICAL},
    {"stickerbot_1", PaintRoomEditor::SLOT_BOTTOM, GuiSticker::MIRROR_HORIZONTAL},
    {"stickerbot_2", PaintRoomEditor::SLOT_BOTTOM, GuiSticker::MIRROR_HORIZONTAL},
    {"stickertail_1", PaintRoomEditor::SLOT_TAIL, GuiSticker::MIRROR_HORIZONTAL},
    {"stickertail_2", PaintRoomEditor::SLOT_TAIL, GuiSticker::MIRROR_NONE},
};

PaintModelPanel::PaintModelPanel(NfMain* main, ImageMapScreen& screen, PaintRoomEditor& editor)
    : m_main(main), m_screen(screen), m_editor(editor)
{
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    // Without a database root there is no world and no room; BuildModel then fails for every
    // aircraft and Render returns early.
    if (database && database->GetEkRoot()) {
        m_world = std::make_unique<EkWorld>(database->GetEkRoot());
        m_room = m_world->CreateRoom();
    }
    if (m_room) {
        m_room->name.SetName("PaintModelRoom");
        for (const EkCoord3d& at : kLightPositions) {
            EkLight light;
            light.on = true;
            light.intensity = kLightIntensity;
            light.innerRange = kLightInner;
            light.range = kLightRange;
            light.localPos = at;
            light.NotifyChange();
            light.AddToRoom(m_room);
        }
    }
    m_camera = std::make_unique<EkCamera>();
    m_camera->SetAxisRotation();
    m_camera->NotifyChange();
    if (main && main->GetTextureBank()) {
        m_font = std::make_unique<GtFont>(main->GetTextureBank(), kFontFolder);
        // A font that fails to load is let go, and Render then leaves out the name and still draws
        // the model.
        if (!m_font->Load(kFontFile))
            m_font.reset();
    }
    // The areas are added before the catalogue is tried, so they exist even when the panel stays
    // hidden.
    AddAreas();
    if (!m_catalog.Build() || m_catalog.Count() == 0) {
        m_shown = false;
        return;
    }
    // With -1 there is no earlier aircraft to return to, so a failed load goes on to the
    // catalogue's next current entry.
    ShowCurrentAircraft(-1);
}

PaintModelPanel::~PaintModelPanel()
{
    // The stickers' layers lie on the models and their projectors in the
    // rooms: they go first, then the world with every model, then the
    // models' textures.
    for (auto& aircraft : m_built)
        for (auto& model : aircraft.second.models)
            model.second->stickers.clear();
    // Render gives the camera a room of this world, so the camera goes before the world does.
    m_camera.reset();
    m_world.reset();
    m_built.clear();
}

void PaintModelPanel::AddAreas()
{
    const NfZone* zone = m_main ? &m_main->GetZone() : nullptr;
    m_screen.AddArea(AREA_VIEW, kViewX, kViewY, kViewW, kViewH, this);
    for (const Button& b : kButtons) {
        HotArea* area = m_screen.AddArea(b.id, b.x, b.y, b.w, b.h, this);
        area->SetKeyEvents(b.key, HOTAREA_PRESS, HOTAREA_RELEASE);
        area->AddImageByName(b.imageX, b.imageY, b.image, HOTAREA_PRESS, HOTAREA_RELEASE);
        area->AddSoundByName("button_down", HOTAREA_PRESS, HOTAREA_NONE);
        area->AddSoundByName("button_up", HOTAREA_RELEASE, HOTAREA_NONE);
        area->SetCaption(NfZone::GetText(zone, b.caption));
    }
    for (const KeyArea& k : kKeyAreas) {
        // These areas raise kKeyEvent and nothing on release, so one key press makes one step in
        // AreaEvent.
        HotArea* area = m_screen.AddArea(k.id, nullptr, 0, this);
        area->SetKeyEvents(k.key, kKeyEvent, HOTAREA_NONE);
    }
}

// An own area's event counts as handled even when it has no effect; only an unknown id returns
// false.
bool PaintModelPanel::AreaEvent(int areaId, int event)
{
    switch (areaId) {
    case AREA_VIEW:
        if (event == HOTAREA_DOUBLE)
            OpenChoice(AREA_MODEL);
        return true;
    case AREA_MODEL:
        if (event == HOTAREA_RELEASE || event == HOTAREA_DOUBLE)
            OpenChoice(AREA_MODEL);
        return true;
    case AREA_CAMOUFLAGE:
        if (event == HOTAREA_RELEASE)
            OpenChoice(AREA_CAMOUFLAGE);
        return true;
    case AREA_VIEW_MODE:
        if (event == HOTAREA_RELEASE)
            m_view = m_view == VIEW_TURNTABLE ? VIEW_CLOSE_UP : VIEW_TURNTABLE;
        return true;
    case AREA_NEXT_AIRCRAFT:
    case AREA_PREVIOUS_AIRCRAFT:
    case AREA_NEXT_CAMOUFLAGE:
    case AREA_PREVIOUS_CAMOUFLAGE:
        if (event != kKeyEvent)
            return true;
        if (areaId == AREA_NEXT_AIRCRAFT)
            NextAircraft();
        else if (areaId == AREA_PREVIOUS_AIRCRAFT)
            PreviousAircraft();
        else if (areaId == AREA_NEXT_CAMOUFLAGE)
            NextCamouflage();
        else
            PreviousCamouflage();
        return true;
    default:
        return false;
    }
}

// Only one list is open at a time: m_choosing is set here and cleared by the window's last
// callback, and requests in between are dropped.
void PaintModelPanel::OpenChoice(int area)
{
    const PaintAircraft* current = m_catalog.GetCurrent();
    if (!m_shown || !current || m_choosing)
        return;
    std::vector<std::string> names;
    std::string selected;
    if (area == AREA_MODEL) {
        for (int i = 0; i < m_catalog.Count(); ++i)
            names.push_back(m_catalog.Get(i)->name);
        selected = current->name;
    } else {
        for (const PaintCamouflage& c : current->camouflages)
            names.push_back(c.folder);
        // A camouflage index outside the list leaves selected empty instead of reading past the
        // end.
        if (current->camouflage >= 0 && current->camouflage < int(current->camouflages.size()))
            selected = current->camouflages[size_t(current->camouflage)].folder;
    }
    m_choosing = true;
    // Both callbacks hold this, so the panel has to outlive the window. The names travel as
    // strings and are looked up in the catalogue again on choice, so no index is kept while the
    // list is open.
    auto chosen = [this, area](const std::string& name) {
        if (area == AREA_MODEL)
            SelectAircraft(name);
        else
            SelectCamouflage(name);
    };
    new PrChoiceWindow(area == AREA_MODEL ? PAINT_TEXT_PLANE_CAPTION : PAINT_TEXT_CAMO_CAPTION, names, selected,
                       chosen, [this, area] {
                           m_choosing = false;
                           m_screen.CancelArea(area);
                       });
}

// Creates the aircraft's entry and room on first use. The reference stays good while other
// aircraft are added, since a std::map does not move its elements.
PaintModelPanel::Built& PaintModelPanel::BuiltFor(const PaintAircraft& aircraft)
{
    Built& built = m_built[aircraft.file];
    if (!built.room && m_world)
        built.room = m_world->CreateRoom();
    return built;
}

// Returns the model of the aircraft's current camouflage, loading it on the first call and taking
// it from the cache afterwards. Null means that the camouflage index is out of range or the load
// failed.
PaintModelPanel::Model* PaintModelPanel::BuildModel(const PaintAircraft& aircraft)
{
    if (aircraft.camouflage < 0 || aircraft.camouflage >= int(aircraft.camouflages.size()))
        return nullptr;
    const PaintCamouflage& camouflage = aircraft.camouflages[size_t(aircraft.camouflage)];
    Built& built = BuiltFor(aircraft);
    std::unique_ptr<Model>& slot = built.models[camouflage.folder];
    if (!slot)
        slot = std::make_unique<Model>();
    Model& model = *slot;
    if (model.tried)
        return model.node ? &model : nullptr;
    // Set before the loading starts, so a failure at any step below is remembered and later calls
    // return null without reading the files again.
    model.tried = true;
    if (!built.room || aircraft.scene.empty() || !m_main || !m_main->GetTextureBank())
        return nullptr;
    model.textures = std::make_unique<GtTextureGroup>(m_main->GetTextureBank());
    // The same scene file serves every camouflage; this path decides which textures it picks up.
    // Passing the path through "%s" keeps a percent sign in it from being read as a format.
    model.textures->AddSearchPath("%s", camouflage.searchPath.c_str());
    // The loaded scene is released when this method returns; the instance made from its blueprint
    // stays in the room.
    std::unique_ptr<EkLoadedScene> scene(
        built.room->LoadScene(aircraft.scene.c_str(), model.textures.get(), kTemplatesOnly, nullptr));
    EkBlueprint* blueprint = scene ? scene->GetBlueprintByName(aircraft.blueprint.c_str()) : nullptr;
    EkNamedSrtNode* node = blueprint ? blueprint->MakeInstance(built.room, true) : nullptr;
    if (!node)
        return nullptr;
    // Projections reach only polygons of the room's own world that have a
    // dynamic BSP.
    node->SetRoom(built.room->GetWorld(), true);
    // The order counts: the BSP is made and enabled while the node is in the world's own room, and
    // only then does the node move to the aircraft's room for projection.
    node->CreateDynamicBsp(true);
    node->EnableDynamicBsp(true);
    node->SetRoom(built.room, true);
    node->SetAxisRotation();
    // The model is put at the origin, unturned and at scale 1, because the box and FitDistance
    // below are measured in its own frame.
    node->axisRot = EkAxisRot();
    node->nodeScale = 1.0f;
    node->localPos = EkCoord3d(0.0f, 0.0f, 0.0f);
    node->NotifyChange();
    node->GetWorldRelation();
    EkCoord3d half, centre;
    node->CalcBox(half, centre, true);
    // Measured once per aircraft, on the first camouflage that loads. The others share the centre
    // and distance, so changing camouflage does not shift the model or the camera.
    if (!built.boxKnown) {
        built.half = half;
        built.centre = centre;
        built.distance = FitDistance(node, centre);
        built.boxKnown = true;
    }
    // Project reads model.node, so it is set first.
    model.node = node;
    Project(aircraft, model);
    // Comes after Project, which needs the BSP enabled.
    node->DisableDynamicBsp(true);
    node->Unhide(true);
    return &model;
}

// The type is looked up by the scene's file name without folder and extension, so the two names
// have to match. Any miss on the way ends in size 0 and so in kNoSize.
float PaintModelPanel::StickerSize(const std::string& scene, int slot)
{
    if (scene.empty())
        return kNoSize;
    // Only a stat is read: a type not verified for a game yet will do.
    NfMain* main = NfMain::Get();
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    NfType* found = database ? database->GetType(BaseName(scene).c_str(), false) : nullptr;
    NfActorType* actor = found ? found->IsActorType() : nullptr;
    VoVehicleType* type = actor ? actor->IsVehicleType() : nullptr;
    const float size = type ? type->GetVehicleStat(slot == PaintRoomEditor::SLOT_TAIL ? kTailStickerStat
                                                                                        : kWingStickerStat)
                            : 0.0f;
    // NaN compares false with everything and would pass the second test alone, so isfinite has to
    // be asked too.
    if (!std::isfinite(size) || size <= 0.0f)
        return kNoSize;
    return std::fmin(size, GuiSticker::kMaxSize);
}

// Puts up to six stickers on the model from three pictures: both places of a slot share one
// canvas, as stickertop_1 and stickertop_2 do. Old stickers are cleared first, so a second call
// replaces them. A slot without a texture or a place the model lacks is skipped.
void PaintModelPanel::Project(const PaintAircraft& aircraft, Model& model)
{
    model.stickers.clear();
    for (const Place& place : kPlaceTable) {
        PaintCanvas* picture = m_editor.GetSlotTexture(place.slot);
        if (!picture || !model.node->GetByName(place.node, true))
            continue;
        auto sticker = std::make_unique<GuiSticker>(picture, model.node->GetRoom(),
                                                    StickerSize(aircraft.scene, place.slot));
        sticker->Apply(model.node, place.node, place.mirror);
        model.stickers.push_back(std::move(sticker));
    }
}

// Finds the cached model whose node is the one on show. The pointers still belong to that model
// and last until its stickers are cleared.
std::vector<const GuiSticker*> PaintModelPanel::GetStickers() const
{
    std::vector<const GuiSticker*> out;
    const PaintAircraft* current = m_catalog.GetCurrent();
    if (!current || !m_model)
        return out;
    auto built = m_built.find(current->file);
    if (built == m_built.end())
        return out;
    for (const auto& model : built->second.models)
        if (model.second->node == m_model)
            for (const auto& sticker : model.second->stickers)
                out.push_back(sticker.get());
    return out;
}

// Brings a model into the view's room with only the tilt set, so the turntable starts from angle
// 0.
void PaintModelPanel::PutInView(EkNamedSrtNode* node)
{
    node->SetAxisRotation();
    node->axisRot = EkAxisRot();
    node->axisRot.x = kTilt;
    node->nodeScale = 1.0f;
    node->localPos = EkCoord3d(0.0f, 0.0f, 0.0f);
    node->SetRoom(m_room, true);
    node->Unhide(true);
    node->NotifyChange();
}

float PaintModelPanel::FitDistance(EkNamedSrtNode* model, const EkCoord3d& centre) const
{
    // Every vertex the view draws (it shows the whole model, the
    // propellers' discs too), from the centre, in the model's frame: the
    // model stands at the origin unturned. The view turns it about the
    // centre at the tilt.
    GuiViewFit fit(m_camera ? m_camera->fov : 90.0f, kViewW, kViewH);
    fit.AddModel(model, centre);
    if (fit.IsEmpty())
        return 1.0f;
    // The 72 steps are 5 degrees apart: step 18 is a quarter turn and step 71 is 355 degrees. Step
    // 72 would repeat step 0.
    for (int step = 0; step < kFitSteps; ++step) {
        EkAxisRot angles;
        angles.x = kTilt;
        angles.y = float(step) * 2.0f * 3.14159265f / float(kFitSteps);
        EkMatrixRot rotation;
        rotation.FromAxisRot(angles);
        fit.AddPose(rotation);
    }
    // The offset and direction match the camera's place in ShowCurrentAircraft, kCameraHeight up
    // and the distance back along -z; the two have to change together.
    return fit.Distance(EkCoord3d(0.0f, kCameraHeight, 0.0f), EkCoord3d(0.0f, 0.0f, -1.0f));
}

// Has to run after each change of m_model, or Update would go on spinning the nodes of the hidden
// model.
void PaintModelPanel::FindPropellers() { GuiModelPreview::FindPropellers(m_model, m_propellers); }

// Counts up to the first null, so the entries have to be filled from the front without gaps.
int PaintModelPanel::GetPropellerCount() const
{
    int count = 0;
    while (count < GuiModelPreview::kMaxPropellers && m_propellers[count])
        ++count;
    return count;
}

// On failure the shown model stays as it is and the catalogue goes back to previousIndex, or with
// -1 tries on until an aircraft loads or the list is empty.
void PaintModelPanel::ShowCurrentAircraft(int previousIndex)
{
    const PaintAircraft* aircraft = m_catalog.GetCurrent();
    if (!aircraft)
        return;
    Model* model = BuildModel(*aircraft);
    if (!model) {
        if (m_main)
            m_main->Write("\001Error while loading %s\007\n", aircraft->scene.c_str());
        // The index is read and the message written before Remove; the aircraft pointer is not to
        // be used after it.
        const int failed = m_catalog.GetCurrentIndex();
        m_catalog.Remove(failed);
        // Removal moves later entries down by one: with entry 4 failed, a previous 5 is now 4,
        // while a previous 3 stays 3.
        if (previousIndex >= 0)
            m_catalog.SetCurrent(previousIndex > failed ? previousIndex - 1 : previousIndex);
        else if (m_catalog.Count() > 0)
            ShowCurrentAircraft(-1);
        else
            m_shown = false;
        return;
    }
    m_name = aircraft->name;
    if (m_model && m_model != model->node)
        m_model->Hide(true);
    m_model = model->node;
    PutInView(m_model);
    FindPropellers();
    const Built& built = BuiltFor(*aircraft);
    m_camera->SetAxisRotation();
    // The camera jumps straight to the new aircraft's turntable place; MoveCamera's glide is for
    // changes of view on the same aircraft.
    m_camera->localPos = EkCoord3d(0.0f, kCameraHeight, -built.distance);
    m_camera->PointAt(EkCoord3d(0.0f, 0.0f, 0.0f), 0.0f);
    m_camera->NotifyChange();
    m_view = VIEW_TURNTABLE;
}

// Swaps in the other camouflage's model in the old one's pose, so the turn goes on without a jump.
// If the build fails or the model is already on show, the view is left alone.
void PaintModelPanel::ShowCurrentCamouflage()
{
    const PaintAircraft* aircraft = m_catalog.GetCurrent();
    Model* model = aircraft ? BuildModel(*aircraft) : nullptr;
    if (!model || model->node == m_model)
        return;
    EkNamedSrtNode* old = m_model;
    m_model = model->node;
    if (old) {
        old->DisableDynamicBsp(true);
        old->Hide(true);
        m_model->EnableDynamicBsp(true);
        m_model->Unhide(true);
        m_model->SetAxisRotation();
        m_model->axisRot = old->axisRot;
        m_model->localPos = old->localPos;
        m_model->nodeScale = old->nodeScale;
        m_model->SetRoom(m_room, true);
        m_model->NotifyChange();
    } else {
        PutInView(m_model);
    }
    FindPropellers();
}

void PaintModelPanel::NextAircraft()
{
    // Taken before the catalogue moves, so that ShowCurrentAircraft can return to it if the new
    // aircraft fails to load.
    const int previous = m_catalog.GetCurrentIndex();
    if (m_catalog.NextAircraft())
        ShowCurrentAircraft(previous);
}

void PaintModelPanel::PreviousAircraft()
{
    const int previous = m_catalog.GetCurrentIndex();
    if (m_catalog.PreviousAircraft())
        ShowCurrentAircraft(previous);
}

void PaintModelPanel::SelectAircraft(const std::string& name)
{
    const int previous = m_catalog.GetCurrentIndex();
    if (m_catalog.SelectAircraft(name))
        ShowCurrentAircraft(previous);
}

void PaintModelPanel::NextCamouflage()
{
    if (m_catalog.NextCamouflage())
        ShowCurrentCamouflage();
}

void PaintModelPanel::PreviousCamouflage()
{
    if (m_catalog.PreviousCamouflage())
        ShowCurrentCamouflage();
}

void PaintModelPanel::SelectCamouflage(const std::string& folder)
{
    if (m_catalog.SelectCamouflage(folder))
        ShowCurrentCamouflage();
}

void PaintModelPanel::Update(float seconds)
{
    if (!m_shown || !m_model)
        return;
    const PaintAircraft* aircraft = m_catalog.GetCurrent();
    const Built* built = aircraft ? &BuiltFor(*aircraft) : nullptr;
    if (!built)
        return;
    // Only the turntable turns the model; in the close-up it holds its last pose while the camera
    // moves.
    if (m_view == VIEW_TURNTABLE) {
        m_model->axisRot.y = Wrapped(m_model->axisRot.y + kTurnRate * seconds);
        EkMatrixRot rotation;
        rotation.FromAxisRot(m_model->axisRot);
        // Turning is about the node's origin, so the turned centre is subtracted to keep the
        // centre at (0, 0, 0), where the camera looks. A centre that turns to (1, 0, 0) gives a
        // position of (-1, 0, 0).
        m_model->localPos = built->centre.Rotate(rotation) * -1.0f;
        m_model->NotifyChange();
    }
    // Runs after the model is posed, since the close-up takes its target from a node of the model.
    MoveCamera(seconds);
    GuiModelPreview::SpinPropellers(m_propellers, GuiModelPreview::kPropellerSpeed * seconds);
    m_model->Unhide(true);
}

// Expects a shown model and a current aircraft, both of which Update has checked; it tests neither
// itself.
void PaintModelPanel::MoveCamera(float seconds)
{
    const PaintAircraft* aircraft = m_catalog.GetCurrent();
    EkCoord3d target, look;
    if (m_view == VIEW_TURNTABLE) {
        target = EkCoord3d(0.0f, kCameraHeight, -BuiltFor(*aircraft).distance);
    } else {
        const int slot = m_editor.GetCurrentSlot();
        EkNamedSrtNode* node =
            slot >= 0 && slot < PaintRoomEditor::SLOTS ? m_model->GetByName(kCloseUpNodes[slot], true) : nullptr;
        // Without a valid slot or its node, the camera stays where it is.
        if (!node)
            return;
        node->GetWorldRelation();
        look = node->world.pos;
        // The camera's goal is kCloseUpDistance away from the sticker node along the node's row2,
        // and follows the node's pose.
        target = look + node->world.row2 * kCloseUpDistance;
    }
    EkCoord3d offset = target - m_camera->localPos;
    // Caps the speed at one unit a second and slows the camera over the last unit. In a step of
    // 0.05 seconds it moves 0.05 from 4 units away, but 0.025 from 0.5 units away.
    if (offset.LengthSq() > 1.0f)
        offset = offset * (1.0f / std::sqrt(offset.LengthSq()));
    m_camera->localPos += offset * seconds;
    const EkCoord3d d = look - m_camera->localPos;
    // Pitch comes from the height against the level distance, and yaw is 0 along +z: a d of (1, 0,
    // 1) gives pitch 0 and yaw pi/4.
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    const float yaw = std::atan2(d.x, d.z);
    // The angles turn on from where they are (the camera is in axis mode
    // since it was made): setting the mode again would zero them each frame.
    m_camera->axisRot.x += seconds * Wrapped(pitch - m_camera->axisRot.x);
    // Wrapping the difference takes the short way round: from 3.0 to -3.0 it is 0.283 instead of
    // -6, and the outer call brings the sum back into range as it crosses pi.
    m_camera->axisRot.y = Wrapped(m_camera->axisRot.y + seconds * Wrapped(yaw - m_camera->axisRot.y));
    m_camera->axisRot.z = 0.0f;
    m_camera->NotifyChange();
}

void PaintModelPanel::Render(GtScreen* screen)
{
    if (!m_shown || !screen || !m_room || !m_model)
        return;
    m_model->SetRoom(m_room, true);
    m_model->Unhide(true);
    // Clears depth in the view's rectangle alone, so that what was drawn there earlier cannot hide
    // the model and the rest of the screen keeps its depth.
    screen->ClearZ(kViewX, kViewY, kViewW, kViewH);
    m_camera->SetScreen(screen);
    m_camera->SetWindow(kViewX, kViewY, kViewX + kViewW, kViewY + kViewH);
    // The middle of the window, (316, 392) for a view from (186, 335) to (446, 449).
    m_camera->SetCentre(kViewX + kViewW * 0.5f, kViewY + kViewH * 0.5f);
    m_camera->SetClippingDist(0.02f, 2000.0f);
    m_camera->SetRoom(m_room);
    m_camera->Render(true);
    if (!m_font)
        return;
    m_font->SetScreen(screen);
    m_font->SetColor(EkColorInt(kNameColour));
    const int width = m_font->GetStringWidth("%s", m_name.c_str());
    const int height = m_font->GetStringHeight("%s", m_name.c_str());
    // Printed after the scene, so the name lies over the model, centred on the lower edge: a width
    // of 60 starts at 186 + 100 = 286, and a height of 12 puts the top at 449 - 12 = 437.
    m_font->Print(int(kViewX + (kViewW - float(width)) * 0.5f), int(kViewY + kViewH) - height, m_name.c_str());
}
