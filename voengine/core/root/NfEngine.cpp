/*
 * Keeps the game clock, drives the camera through the three phases of a frame, and holds the view,
 * fog, sky and clipping settings and the material sounds. Events come in through ProcessEvent:
 * time events move the clocks, render events run PreRender, Render and PostRender. Console
 * commands come in through ConsoleCommand and either change a setting at once or send an event
 * back here. The phases share m_camera, which PreRender prepares for the draw, and m_ids, a
 * scratch list that is filled with object ids and emptied again by SendToEach.
 */
#include "voengine/core/root/NfEngine.h"

#include "ek/collision/PhOBB.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/console/NfParse.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/core/time/NfTimeMath.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/core/ids/NfUID.h"
#include "voengine/core/time/VoTimer.h"
#include "voengine/core/time/VoTimerThread.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/types/NfProjectile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The index is the material number that the sample getters take, and the text is the file name of
// its sound. Reordering or renaming an entry therefore changes which file a material plays; entry
// 0 is also the fallback for the others.
const char* const NfEngine::kMaterialNames[kMaterials] = {
    "Default", "Steel", "Tree", "Plastic", "Rubber", "Glass", "Ice",    "Stone",
    "Flesh",   "Cloth", "Concrete", "Gravel", "Sand", "Grass", "Mud", "Water",
};

// Each value ties a row of the table in Commands to the id that ConsoleCommand receives. A new
// command needs a value here and a row there.
enum NfEngine::Command : unsigned {
    kToggleCamera = 1,
    kCamera,
    kCameraRear,
    kGlowBox,
    kFov,
    kFirstPerson,
    kThirdPerson,
    kZClipNear,
    kZClipFar,
    kZClipApply,
    kFogDensity,
    kFogColor,
    kFogAmbient,
    kSkySpeed,
    kCalcFog,
    kShowNormals,
    kShadows,
    kShowLods,
    kCountdown,
};

namespace {

// Limits for zclip_near and zclip_far. Together with the test of each distance against the other,
// the commands keep 0.15 <= near < far <= 16384.
constexpr float kNearLimit = 0.15f;
constexpr float kFarLimit = 16384.0f;
constexpr int64_t kCountdownMs = 4000;
constexpr float kDefaultFogAlpha = 0.8f;
constexpr int kGlowBoxColour[2] = {int(0x90309030u), int(0xC060C060u)};
constexpr int kSecondBoxColour[2] = {int(0x90303090u), int(0xC06060C0u)};

// A finite number read from an argument with "%f"; false when there is none.
bool ScanFloat(const char* text, float* out)
{
    // The output is written only on success. Text after the number is ignored, so "12abc" reads as
    // 12, while "abc" fails.
    float value = 0.0f;
    if (!text || std::sscanf(text, "%f", &value) != 1 || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// atof, but only finite values.
bool ReadFloat(const char* text, float* out)
{
    // Unlike ScanFloat, this accepts null and text without a number, and both read as 0.
    const float value = text ? float(std::atof(text)) : 0.0f;
    if (!std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// The n-th active actor (counting from 0) that the test accepts.
template <class Test> NfActor* NthActor(NfActor* first, int n, Test accepts)
{
    // The count goes down only for an actor that is active and accepted, because && stops before
    // n-- otherwise. With n = 1 and the actors A, B (inactive), C, A lowers n to 0, B is passed
    // over and C is returned. A negative n finds nothing.
    for (NfActor* a = first; a; a = a->GetNextActor())
        if (a->IsActive() && accepts(a) && n-- == 0)
            return a;
    return nullptr;
}

// NaN would fail both tests and come back unchanged, so callers pass finite values.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The twelve edges of the box centre +- a row0 +- b row1 +- c row2.
void DrawBox(EkCamera* camera, const EkCoord3d& centre, const EkMatrixRot& axes, const EkCoord3d& extent,
             const int colour[2])
{
    EkCoord3d corner[8];
    // Bits 0, 1 and 2 of the corner number choose the side along row0, row1 and row2: corner 5
    // (binary 101) lies at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        corner[i] = centre + axes.row0 * ((i & 1) ? extent.x : -extent.x) +
                    axes.row1 * ((i & 2) ? extent.y : -extent.y) + axes.row2 * ((i & 4) ? extent.z : -extent.z);
    // Two corners share an edge when their numbers differ in one bit. Drawing only from the corner
    // where that bit is clear gives each edge once: corner 5 has just bit 1 clear and draws 5 to
    // 7, corner 7 draws none.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                camera->RenderLine(corner[i], corner[i | bit], colour[0], colour[1], true, true);
}

// Times the code between construction and destruction on a named counter.
class Counted {
public:
    // Without a main or a timer the counter is null, and both static calls are handed that null.
    Counted(NfMain* main, const char* name)
        : m_counter(main && main->GetTimer() ? main->GetTimer()->Create(name) : nullptr)
    {
        VoTimerThread::LoadCounter(m_counter);
    }
    ~Counted() { VoTimerThread::ReleaseCounter(m_counter); }
    // A copy would release the same counter a second time.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    VoTimerThread* m_counter;
};

} // namespace

// The sample bank exists only with a sound device, and the console part is skipped without a
// console. The camera is made in either case, so the other methods use it without a test.
NfEngine::NfEngine(NfMain* main) : m_camera(new EkCamera), m_main(main)
{
    NfSoundDevice* sound = main ? main->GetSoundDevice() : nullptr;
    m_samples = sound ? sound->CreateSampleBank() : nullptr;
    if (m_samples) {
        LoadMaterialSamples(m_stepSamples, kStepFolder);
        LoadMaterialSamples(m_bulletHitSamples, kBulletHitFolder);
        LoadMaterialSamples(m_metalHitSamples, kMetalHitFolder);
    }
    m_camera->SetClippingDist(m_near, m_far);
    m_camera->SetMatrixRotation();
    m_camera->SetFov(90.0f);
    m_camera->distanceRangesOn = true;

    NfConsole* console = main ? main->GetConsole() : nullptr;
    if (!console)
        return;
    // Presets for the camera command, each a speed followed by an x, y, z offset. RunCamera and
    // RunToggleCamera find them by building the name from a number, so camera1 means speed 0.07
    // and offset (0, 0.2, -0.85).
    console->Execute("set camera0 \"0.7 0 0.1 -0.75\"");
    console->Execute("set camera1 \"0.07 0 0.2 -0.85\"");
    console->Execute("set camera2 \"0.7 0 1.8 -0.75\"");
    console->Execute("set camera_rear \"0.7 0 0.1 1.0\"");
    // Registration must come before the fog lines below, since fog_color and fog_density are
    // commands of this engine.
    Commands().Register(*console, *this);
    console->Execute("fog_color 96 80 64");
    console->Execute("fog_density 0.00001");
    console->Execute("sets view_distance 180");
}

NfEngine::~NfEngine()
{
    // The commands go first, so the console cannot call into an engine that is already partly torn
    // down.
    if (NfConsole* console = m_main ? m_main->GetConsole() : nullptr)
        Commands().Unregister(*console);
    UnlinkAll();
    delete m_camera;
    m_camera = nullptr;
    // The bank takes its samples along.
    delete m_samples;
    m_samples = nullptr;
    // These pointers were only borrowed from the bank, so they are cleared and not deleted.
    for (int i = 0; i < kMaterials; ++i)
        m_stepSamples[i] = m_bulletHitSamples[i] = m_metalHitSamples[i] = nullptr;
}

// Fills one table with a sample per material and goes on after a failure, so one missing file
// costs only its own entry, which becomes null. The result is true only when all were loaded.
bool NfEngine::LoadMaterialSamples(NfSample** table, const char* folder)
{
    bool all = true;
    for (int i = 0; i < kMaterials; ++i) {
        char path[256];
        // Folder and name are joined without a separator, so the folder text has to end in one.
        std::snprintf(path, sizeof path, "%s%s.wav", folder, kMaterialNames[i]);
        table[i] = m_samples ? m_samples->AddFile(path) : nullptr;
        all = all && table[i];
    }
    return all;
}

void NfEngine::ResetCamera() { m_camera->Reset(); }

// A material out of range, or one whose sample did not load, gets the "Default" sample of entry 0.
// That one may be null as well, so the result can be null. The range is tested first, which keeps
// the index valid.
NfSample* NfEngine::GetStepSample(EK_MAT material) const
{
    if (material < 0 || material >= kMaterials || !m_stepSamples[material])
        return m_stepSamples[0];
    return m_stepSamples[material];
}

// Falls back like GetStepSample, but within the bullet hit table.
NfSample* NfEngine::GetBulletHitSample(EK_MAT material) const
{
    if (material < 0 || material >= kMaterials || !m_bulletHitSamples[material])
        return m_bulletHitSamples[0];
    return m_bulletHitSamples[material];
}

NfSample* NfEngine::GetMetalHitSample(EK_MAT material) const
{
    if (material < 0 || material >= kMaterials || !m_metalHitSamples[material])
        return m_metalHitSamples[0];
    return m_metalHitSamples[material];
}

// The old object is put back to third person before the new one takes the camera, so two objects
// never hold the first-person view through this call. The id is stored even when no object has it
// yet, and 0 leaves nobody viewed.
void NfEngine::SetFirstPersonUID(unsigned uid)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (m_viewed && server)
        if (NfUID* old = server->GetUID(m_viewed))
            old->SetThirdPerson();
    m_viewed = uid;
    if (uid && server)
        if (NfUID* object = server->GetUID(uid))
            object->SetFirstPerson(m_camera);
}

void NfEngine::SetThirdPersonUID(unsigned uid)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (m_viewed && server)
        if (NfUID* old = server->GetUID(m_viewed))
            old->SetThirdPerson();
    m_viewed = uid;
    if (uid && server)
        if (NfUID* object = server->GetUID(uid)) {
            // Only this overload hands over the camera; the one without an argument merely ends
            // the old object's first-person view. The flag is cleared only once the object was
            // found.
            object->SetThirdPerson(m_camera);
            m_firstPerson = false;
        }
}

// Counts like NthActor: inactive projectiles do not use up an index.
NfProjectile* NfEngine::GetProjectileByIndex(int n) const
{
    for (NfProjectile* p = m_projectiles; p; p = p->GetNextProjectile())
        if (p->IsActive() && n-- == 0)
            return p;
    return nullptr;
}

NfActor* NfEngine::GetActorByIndex(int n) const
{
    return NthActor(m_actors, n, [](const NfActor*) { return true; });
}

NfActor* NfEngine::GetActorByIndexAndTeam(int n, int team) const
{
    return NthActor(m_actors, n, [team](const NfActor* a) { return a->GetTeamId() == team; });
}

NfActor* NfEngine::GetActorByIndexTeamAndSquad(int n, int team, int squad) const
{
    return NthActor(m_actors, n,
                    [team, squad](const NfActor* a) { return a->GetTeamId() == team && a->GetSquadId() == squad; });
}

NfActor* NfEngine::GetActorByIndexTeamSquadAndRank(int n, int team, int squad, int rank) const
{
    return NthActor(m_actors, n, [team, squad, rank](const NfActor* a) {
        return a->GetTeamId() == team && a->GetSquadId() == squad && a->GetRankId() == rank;
    });
}

// The index counts active actors outside the given team. With noSquadless, those with squad id -1
// are left out of the count too; without it they take part.
NfActor* NfEngine::GetActorByIndexAndNotTeam(int n, int team, bool noSquadless) const
{
    return NthActor(m_actors, n, [team, noSquadless](const NfActor* a) {
        return a->GetTeamId() != team && !(noSquadless && a->GetSquadId() == -1);
    });
}

NfActor* NfEngine::GetActorByIndexRankAndNotTeam(int n, int rank, int team, bool noSquadless) const
{
    return NthActor(m_actors, n, [rank, team, noSquadless](const NfActor* a) {
        return a->GetRankId() == rank && a->GetTeamId() != team && !(noSquadless && a->GetSquadId() == -1);
    });
}

// Inactive actors are searched too, unlike in the lookups by index. With equal names the first in
// the list wins.
NfActor* NfEngine::GetActorByName(const char* name) const
{
    if (!name)
        return nullptr;
    const EkString wanted(name);
    for (NfActor* a = m_actors; a; a = a->GetNextActor())
        if (a->Name() == wanted)
            return a;
    return nullptr;
}

NfTypeInstance* NfEngine::GetPublicInstanceByUID(unsigned uid) const
{
    for (NfTypeInstance* i = m_publicInstances; i; i = i->GetNextPublic())
        if (i->GetUID() == uid)
            return i;
    return nullptr;
}

// Sends the event by id and not by pointer, so an object that goes away while an earlier one
// handles its event leaves no dangling link to follow. The loop indexes and reads the size anew
// each time, so it also holds if m_ids changes during an event.
void NfEngine::SendToEach(NFEVENT code)
{
    for (size_t i = 0; i < m_ids.size(); ++i) {
        NfEvent event(m_ids[i], code);
        event.Process(m_main);
    }
    m_ids.clear();
}

// Takes every linked actor, whatever its wantsPreRender and wantsPostRender say, then every
// projectile.
void NfEngine::SendRenderEvents(NFEVENT code)
{
    m_ids.clear();
    for (NfActor* a = m_actors; a; a = a->GetNextActor())
        m_ids.push_back(a->GetUID());
    for (NfProjectile* p = m_projectiles; p; p = p->GetNextProjectile())
        m_ids.push_back(p->GetUID());
    SendToEach(code);
}

void NfEngine::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    // Null when the event carries no 64-bit value; the time cases that need one then drop the
    // event.
    const NfEventInt64* time = event->As<NfEventInt64>();
    int64_t step = 0;
    switch (event->GetType()) {
    case EVENT_TIME_RESET:
        // Reset and force are jumps, not steps: they return before the shared code at the end, so
        // the sky and state clocks restart at 0 and a running countdown keeps what it has left.
        m_gameTime = 0;
        m_time.SetCurrentTime(0);
        m_skyTime = m_publicState = 0;
        return;
    case EVENT_TIME_FORCE:
        if (!time)
            return;
        m_gameTime = time->GetValue();
        m_time.SetCurrentTime(m_gameTime);
        m_skyTime = m_publicState = 0;
        return;
    case EVENT_TIME_ADVANCE:
        if (!time)
            return;
        step = time->GetValue();
        m_gameTime = nftime::Add(m_gameTime, step);
        m_time.RefreshDependants(m_gameTime);
        break;
    case EVENT_TIME_SET: {
        if (!time)
            return;
        const int64_t now = time->GetValue();
        // Time going back counts as a step of 0 from the new time.
        const int64_t previous = now < m_gameTime ? now : m_gameTime;
        // From 5000, a new time of 5040 gives a step of 40. A new time of 3000 makes previous 3000
        // as well, so the step is 0 and the clock still goes back.
        step = nftime::Sub(now, previous);
        m_gameTime = now;
        // For a jump of kMaxGameTimeStep or more the dependants are not refreshed, though the game
        // time and the clocks below still take the whole step.
        if (step < kMaxGameTimeStep)
            m_time.RefreshDependants(now);
        break;
    }
    case EVENT_FIRSTPERSONVIEW:
    case EVENT_THIRDPERSONVIEW: {
        const bool first = event->GetType() == EVENT_FIRSTPERSONVIEW;
        NfServer* server = m_main ? m_main->GetServer() : nullptr;
        // The viewed object gets the camera in the new mode. The flag is set even when nobody is
        // viewed.
        if (NfUID* viewed = m_viewed && server ? server->GetUID(m_viewed) : nullptr) {
            if (first)
                viewed->SetFirstPerson(m_camera);
            else
                viewed->SetThirdPerson(m_camera);
        }
        m_firstPerson = first;
        return;
    }
    case EVENT_COUNTDOWN:
        // A countdown that is already running starts over from the full time.
        m_countdown = kCountdownMs;
        return;
    case EVENT_PRERENDER:
        PreRender();
        return;
    case EVENT_RENDER:
        Render();
        return;
    case EVENT_POSTRENDER:
        PostRender();
        return;
    default:
        return;
    }
    // Every accepted step moves the sky, the state requests and the
    // countdown on.
    m_skyTime = nftime::Add(m_skyTime, step);
    m_publicState = nftime::Add(m_publicState, step);
    // The last step may be longer than what is left: with 30 ms left, a step of 50 ends at 0 and
    // not below.
    if (m_countdown > 0 && step > 0)
        m_countdown = step >= m_countdown ? 0 : m_countdown - step;
}

// Prepares the frame: objects first, then the backdrop or a cleared screen, then the camera's
// window and the fog. Without a mission none of it happens.
void NfEngine::PreRender()
{
    NfMissionHost* mission = m_main ? m_main->GetMissionHost() : nullptr;
    if (!mission)
        return;
    // Objects get their event before the camera position is read below, so a camera moved by one
    // of them carries the backdrop along in the same frame. Actors have to ask for the event,
    // projectiles get it regardless.
    m_ids.clear();
    for (NfActor* a = m_actors; a; a = a->GetNextActor())
        if (a->wantsPreRender)
            m_ids.push_back(a->GetUID());
    for (NfProjectile* p = m_projectiles; p; p = p->GetNextProjectile())
        m_ids.push_back(p->GetUID());
    SendToEach(EVENT_PRERENDER);

    GtScreen* screen = m_main->GetScreen();
    if (EkNamedSrtNode* backdrop = mission->GetBackdrop()) {
        m_camera->GetWorldRelation();
        // The backdrop is moved to the camera every frame, so travelling never brings it nearer.
        backdrop->localPos = m_camera->world.pos;
        backdrop->NotifyChange();
        ScrollClouds();
        // The time has been spent on the scroll; left standing, it would be added again in the
        // next frame.
        m_skyTime = 0;
    } else if (screen) {
        screen->ScreenClear();
    }
    // The camera takes the screen even when it is null, and DrawGlowBoxes tests for that. The
    // window and fog below need a real one.
    m_camera->SetScreen(screen);
    if (!screen)
        return;
    m_camera->SetWindow(0.0f, 0.0f, screen->fwidth, screen->fheight);
    m_camera->SetCentre(screen->fwidth * 0.5f, screen->fheight * 0.5f);
    const EkColorFlt colour(m_fogColor[0], m_fogColor[1], m_fogColor[2]);
    screen->SetFog(true);
    screen->SetFog(&colour);
    screen->SetFog(m_fogDensity);
}

void NfEngine::ScrollClouds()
{
    NfMissionHost* mission = m_main->GetMissionHost();
    EkNamedSrtNode* backdrop = mission ? mission->GetBackdrop() : nullptr;
    if (!backdrop)
        return;
    // Milliseconds become seconds, times the speed in texture repeats per second: 500 ms at speed
    // 0.02 moves the texture by 0.01.
    const float increment = float(m_skyTime) * 0.001f * m_skySpeed;
    // Nodes are looked up as clouds0, clouds1 and so on until a number is missing, so a gap in the
    // numbering leaves the later ones still.
    for (int n = 0;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "clouds%d", n);
        EkNamedSrtNode* node = backdrop->GetByName(name, true);
        if (!node)
            break;
        // The cast below is valid only for objects. Another kind of node is passed over but still
        // uses up its number.
        if (!node->IsObject())
            continue;
        EkMesh* mesh = static_cast<EkObject*>(node)->GetMesh();
        for (EkPolygon* p = mesh ? mesh->polygonList : nullptr; p; p = p->next) {
            EkMappingCoords* uv = p->GetMappingCoords();
            if (!uv)
                continue;
            uv->v0 += increment;
            uv->v1 += increment;
            uv->v2 += increment;
            // Whole turns come off again, so the coordinates stay small;
            // the texture repeats, so nothing shows.
            m_skyScroll += increment;
            while (m_skyScroll > 1.0f) {
                m_skyScroll -= 1.0f;
                uv->v0 -= 1.0f;
                uv->v1 -= 1.0f;
                uv->v2 -= 1.0f;
            }
        }
    }
}

// Draws the backdrop first and the world over it. The camera's room is found before the null
// device leaves, so it is up to date there as well.
void NfEngine::Render()
{
    GtScreen* screen = m_main ? m_main->GetScreen() : nullptr;
    m_camera->SetScreen(screen);
    {
        // The inner block ends this counter right after the trace, so drawing is not timed under
        // its name.
        Counted counted(m_main, "TraceRoomFromRoot");
        m_camera->SetRoom(m_camera->TraceRoomFromRoot());
    }
    // The null device draws nothing: the world is not walked for it.
    if (m_main && m_main->IsNullDevice())
        return;
    NfMissionHost* mission = m_main ? m_main->GetMissionHost() : nullptr;
    EkNamedSrtNode* backdrop = mission ? mission->GetBackdrop() : nullptr;
    EkRoom* room = m_camera->GetRoom();
    if (backdrop && room && backdrop->GetRoom()) {
        Counted counted(m_main, "Bkdrp");
        // The backdrop is visible only during its own pass and hidden again before the world is
        // drawn. For that pass the camera borrows the backdrop's room and a different far
        // distance; both must be put back, or the world pass would start from the wrong room with
        // the wrong range.
        backdrop->Unhide(true);
        m_camera->SetRoom(backdrop->GetRoom());
        m_camera->SetClippingDist(m_near, kBackdropFar);
        m_camera->Render(false);
        backdrop->Hide(true);
        m_camera->SetRoom(room);
        m_camera->SetClippingDist(m_near, m_far);
    }
    Counted counted(m_main, "world");
    m_camera->Render(true);
}

// Runs after the world is drawn, so what the actors, the boxes and the countdown draw here lies
// over it. The state requests come last and are tested once per call.
void NfEngine::PostRender()
{
    m_ids.clear();
    for (NfActor* a = m_actors; a; a = a->GetNextActor())
        if (a->wantsPostRender)
            m_ids.push_back(a->GetUID());
    SendToEach(EVENT_POSTRENDER);
    if (m_glowBox)
        DrawGlowBoxes();
    DrawCountdown();
    RequestPublicStates();
}

void NfEngine::DrawGlowBoxes()
{
    if (!m_camera->screen)
        return;
    for (NfActor* a = m_actors; a; a = a->GetNextActor()) {
        // With "active" inactive actors get no box; with "all" they do.
        if (m_glowBoxActive && !a->IsActive())
            continue;
        const PhOBB body = a->GetBody();
        DrawBox(m_camera, body.centre, body.axes, body.extents, kGlowBoxColour);
        if (a->secondBox) {
            const EkCoord3d& o = a->secondBoxOffset;
            // The offset is given along the body's own axes, so the second box turns with the
            // body: an offset of (0, 0, 2) lies 2 along row2.
            const EkCoord3d centre = body.centre + body.axes.row0 * o.x + body.axes.row1 * o.y + body.axes.row2 * o.z;
            DrawBox(m_camera, centre, body.axes, a->secondBoxExtent, kSecondBoxColour);
        }
    }
}

void NfEngine::DrawCountdown()
{
    GtScreen* screen = m_main ? m_main->GetScreen() : nullptr;
    GtFont* font = m_main ? m_main->GetDebugFont() : nullptr;
    if (m_countdown <= 0 || !screen || !font)
        return;
    // The fraction is cut off: 4000 ms shows 4, 3999 shows 3, and the last 999 ms show 0.
    const int seconds = int(double(m_countdown) * 0.001);
    const int x = screen->width / 2 - font->GetStringWidth("%d", seconds);
    const int y = screen->height / 2 - font->GetStringHeight("%d", seconds);
    font->SetScreen(screen);
    font->Printf(x, y, "%d", seconds);
}

// Asks the flagged public instances for their state once a full period has gathered.
void NfEngine::RequestPublicStates()
{
    if (m_publicState < m_statePeriod)
        return;
    m_ids.clear();
    for (NfTypeInstance* i = m_publicInstances; i; i = i->GetNextPublic())
        if (i->GetStateFlag())
            m_ids.push_back(i->GetUID());
    SendToEach(EVENT_STATE_REQ);
    // Whole periods come off and the rest stays for the next request. With a period of 100 and 250
    // gathered, one request goes out and 50 remain, so missed periods are not made up. The period
    // must not be 0, as it is the divisor.
    m_publicState -= m_statePeriod * (m_publicState / m_statePeriod);
}

// Gives the camera and the screen the same range. Code that changes m_near or m_far calls this
// afterwards to make the change count.
void NfEngine::ApplyClipping()
{
    m_camera->SetClippingDist(m_near, m_far);
    if (GtScreen* screen = m_main ? m_main->GetScreen() : nullptr)
        screen->SetZRange(m_near, m_far);
}

// Without arguments it prints the current values, with one it picks a preset, with four it sets
// speed and offset. Nothing happens, not even a change of mode, unless the local player's actor
// has a chase camera.
void NfEngine::RunCamera(int argc, char** argv, bool)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* player = server ? server->GetLocalPlayer() : nullptr;
    NfActor* actor = player ? player->GetPrimaryActor() : nullptr;
    float speed = 0.0f;
    EkCoord3d o;
    if (!actor || !actor->GetChaseCamera(&speed, &o))
        return;
    if (argc == 0) {
        m_main->Write("Camera: speed(%f) offset( %f, %f, %f )\n", double(speed), double(o.x), double(o.y),
                      double(o.z));
    } else if (argc == 1) {
        m_cameraMode = nfparse::Atoi(argv[0]);
        char name[32];
        std::snprintf(name, sizeof name, "camera%d", m_cameraMode);
        // The preset's text becomes the arguments of a second camera command: "camera 1" runs
        // "camera 0.07 0 0.2 -0.85", which ends in the branch with four arguments.
        if (const char* preset = m_main->GetConsole()->GetStringVariable(name))
            m_main->GetConsole()->Execute("camera %s", preset);
    } else if (argc == 4) {
        float x, y, z;
        // All four values must be finite before any of them is applied.
        if (ReadFloat(argv[0], &speed) && ReadFloat(argv[1], &x) && ReadFloat(argv[2], &y) &&
            ReadFloat(argv[3], &z)) {
            actor->SetChaseCamera(speed, EkCoord3d(x, y, z));
        }
    }
}

void NfEngine::RunToggleCamera(int, char**, bool)
{
    NfConsole* console = m_main->GetConsole();
    // Two passes at most: past the last preset the mode wraps to 0.
    for (int pass = 0; pass < 2; ++pass) {
        // With presets 0 to 2 and mode 2, the first pass tries camera3, finds nothing and sets -1;
        // the second pass then tries camera0. If that is missing too, the mode stays 0 and no
        // command runs.
        ++m_cameraMode;
        char name[32];
        std::snprintf(name, sizeof name, "camera%d", m_cameraMode);
        if (console->GetStringVariable(name)) {
            console->Execute("camera %d", m_cameraMode);
            return;
        }
        if (m_cameraMode == 0)
            return;
        m_cameraMode = -1;
    }
}

// Shared body of the on/off commands: no argument prints the flag, one sets it, more print the
// usage. A word that is not a boolean changes nothing.
void NfEngine::ShowFlag(int argc, char** argv, bool* flag, const char* name)
{
    if (argc >= 2)
        m_main->Write("%s [bool]\n", name);
    else if (argc == 0)
        m_main->Write("%s = %s\n", name, *flag ? "true" : "false");
    else if (IsBoolean(argv[0]))
        *flag = Str2Bool(argv[0]);
}

void NfEngine::RunShadows(int argc, char** argv, bool)
{
    // The three flags stand for four modes: none set is 0, the last alone is 1, the first alone is
    // 2, the first two are 3. Other numbers leave them as they are.
    bool* modes = m_camera->shadowModes;
    if (argc >= 2) {
        m_main->Write("shadows [mode]\n");
    } else if (argc == 1) {
        switch (nfparse::Atoi(argv[0])) {
        case 0:
            modes[0] = modes[1] = modes[2] = false;
            break;
        case 1:
            modes[0] = modes[1] = false;
            modes[2] = true;
            break;
        case 2:
            modes[0] = true;
            modes[1] = modes[2] = false;
            break;
        case 3:
            modes[0] = modes[1] = true;
            modes[2] = false;
            break;
        default:
            break;
        }
    } else {
        // Mode 3 has to be tested before mode 2, because its first flag is set in both.
        const int mode = modes[2] ? 1 : (modes[0] && modes[1]) ? 3 : modes[0] ? 2 : 0;
        m_main->Write("shadows %d\n", mode);
    }
}

// Works out the fog density from an alpha and the current clipping distances. A later change of
// those does not update it, so the command has to be run again.
void NfEngine::RunCalcFog(int argc, char** argv, bool)
{
    float alpha = kDefaultFogAlpha;
    if (argc >= 1 && !ScanFloat(argv[0], &alpha))
        return;
    // 1 - alpha must stay above 0 and at most 1, or the logarithm gives
    // inf or NaN.
    if (!(alpha >= 0.0f && alpha < 1.0f)) {
        m_main->Write("\001calc_fog: alpha must be at least 0 and below 1\007\n");
        return;
    }
    // For alpha 0.8, -log(0.2) is about 1.609 and its root about 1.269; with near 0.2 and far 1000
    // the density is about 0.00025. PreRender hands it to the screen.
    m_fogDensity = Clamp01(std::sqrt(-std::log(1.0f - alpha)) * m_near / m_far);
    m_main->Write("calcfog %1.2f : sqrt(-log(1-alpha))*Znear/Zfar = %f\n", double(alpha), double(m_fogDensity));
}

// Built on first use and shared by all engines; the handlers are member functions, run on the
// engine that is passed in. Constructor and destructor register and unregister through this same
// table.
const NfCommandTable<NfEngine>& NfEngine::Commands()
{
    static const NfCommandTable<NfEngine>::Row rows[] = {
        {"togglecamera", kToggleCamera, NFCMD_PLAIN, &NfEngine::RunToggleCamera},
        {"camera", kCamera, NFCMD_PLAIN, &NfEngine::RunCamera},
        {"camera_rear", kCameraRear, NFCMD_PLAIN, &NfEngine::RunCameraRear},
        {"firstperson", kFirstPerson, NFCMD_PLAIN, &NfEngine::RunFirstPerson},
        {"thirdperson", kThirdPerson, NFCMD_PLAIN, &NfEngine::RunThirdPerson},
        {"zclip_near", kZClipNear, NFCMD_PLAIN, &NfEngine::RunZClipNear},
        {"zclip_far", kZClipFar, NFCMD_PLAIN, &NfEngine::RunZClipFar},
        {"zclip_apply", kZClipApply, NFCMD_HIDDEN, &NfEngine::RunZClipApply},
        {"glowbox", kGlowBox, NFCMD_PLAIN, &NfEngine::RunGlowBox},
        {"fov", kFov, NFCMD_PLAIN, &NfEngine::RunFov},
        {"fog_density", kFogDensity, NFCMD_PLAIN, &NfEngine::RunFogDensity},
        {"fog_color", kFogColor, NFCMD_PLAIN, &NfEngine::RunFogColor},
        {"fog_ambient", kFogAmbient, NFCMD_PLAIN, &NfEngine::RunFogAmbient},
        {"sky_speed", kSkySpeed, NFCMD_PLAIN, &NfEngine::RunSkySpeed},
        {"calc_fog", kCalcFog, NFCMD_PLAIN, &NfEngine::RunCalcFog},
        {"show_normals", kShowNormals, NFCMD_PLAIN, &NfEngine::RunShowNormals},
        {"shadows", kShadows, NFCMD_PLAIN, &NfEngine::RunShadows},
        {"show_lods", kShowLods, NFCMD_PLAIN, &NfEngine::RunShowLods},
        {"countdown", kCountdown, NFCMD_PLAIN, &NfEngine::RunCountdown},
    };
    static const NfCommandTable<NfEngine> table(rows);
    return table;
}

bool NfEngine::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    // The handlers use m_main and its console without testing them, so they depend on this check.
    // Their argv[0] is the first argument, not the command's name.
    if (!m_main || !m_main->GetConsole())
        return false;
    return Commands().Run(*this, id, argc, argv, restricted);
}

// True applies the camera_rear preset, false goes back to the chosen one. That works because the
// form with four arguments leaves m_cameraMode alone.
void NfEngine::RunCameraRear(int argc, char** argv, bool)
{
    if (argc != 1)
        return;
    if (!Str2Bool(argv[0]))
        m_main->GetConsole()->Execute("camera %d", m_cameraMode);
    else if (const char* rear = m_main->GetConsole()->GetStringVariable("camera_rear"))
        m_main->GetConsole()->Execute("camera %s", rear);
}

void NfEngine::RunGlowBox(int argc, char** argv, bool)
{
    const char* option = argc >= 1 ? argv[0] : "";
    // Any other word, or none at all, turns the boxes off.
    m_glowBox = std::strcmp(option, "all") == 0 || std::strcmp(option, "active") == 0;
    m_glowBoxActive = std::strcmp(option, "active") == 0;
    m_main->Write("GlowBox on %s (all/active/none)\n", !m_glowBox ? "none" : m_glowBoxActive ? "active" : "all");
}

void NfEngine::RunFov(int argc, char** argv, bool)
{
    float value = 0.0f;
    // Text that is not a number reads as 0, so refusing 0 also keeps a typing error from reaching
    // the camera.
    if (argc == 1 && ReadFloat(argv[0], &value) && value != 0.0f)
        m_camera->SetFov(value);
}

// The change is made through an event and not directly, so that Save gets it as well as
// ProcessEvent.
void NfEngine::SendViewEvent(NFEVENT code)
{
    NfEvent view(TARGET_ENGINE, code);
    view.Save(m_main);
    view.Process(m_main);
}

void NfEngine::RunFirstPerson(int, char**, bool) { SendViewEvent(EVENT_FIRSTPERSONVIEW); }

void NfEngine::RunThirdPerson(int, char**, bool) { SendViewEvent(EVENT_THIRDPERSONVIEW); }

// Values outside the limits are ignored without a message. To move both distances beyond the
// present far one, zclip_far has to come first: from 0.2 and 100, a near of 150 is refused until
// far is above 150.
void NfEngine::RunZClipNear(int argc, char** argv, bool)
{
    float value = 0.0f;
    if (argc == 0)
        m_main->Write("Near clipping: %3.3f\n", double(m_near));
    else if (argc == 1 && ScanFloat(argv[0], &value) && value >= kNearLimit && value < m_far) {
        m_near = value;
        ApplyClipping();
    }
}

// Far stays above near, and so above 0, which the division in RunCalcFog needs.
void NfEngine::RunZClipFar(int argc, char** argv, bool)
{
    float value = 0.0f;
    if (argc == 0)
        m_main->Write("Far clipping: %3.3f\n", double(m_far));
    else if (argc == 1 && ScanFloat(argv[0], &value) && value <= kFarLimit && value > m_near) {
        m_far = value;
        ApplyClipping();
    }
}

void NfEngine::RunZClipApply(int, char**, bool) { ApplyClipping(); }

void NfEngine::RunFogDensity(int argc, char** argv, bool)
{
    float value = 0.0f;
    if (argc == 0)
        m_main->Write("Fog density: %f\n", double(m_fogDensity));
    else if (argc == 1 && ScanFloat(argv[0], &value))
        m_fogDensity = Clamp01(value);
}

// Components are given as 0 to 255 and kept as 0 to 1: 96 becomes about 0.376, and 300 is cut to
// 1. Any other number of arguments prints the colour in the 0 to 255 scale.
void NfEngine::RunFogColor(int argc, char** argv, bool)
{
    float rgb[3];
    if (argc == 3 && ReadFloat(argv[0], &rgb[0]) && ReadFloat(argv[1], &rgb[1]) && ReadFloat(argv[2], &rgb[2])) {
        for (int i = 0; i < 3; ++i)
            m_fogColor[i] = Clamp01(rgb[i] / 255.0f);
    } else {
        m_main->Write("Fog color: %3.0f %3.0f %3.0f\n", double(m_fogColor[0] * 255.0f), double(m_fogColor[1] * 255.0f),
                      double(m_fogColor[2] * 255.0f));
    }
}

// The colour goes straight to the camera and is not kept here, so there is nothing to print for
// other argument counts.
void NfEngine::RunFogAmbient(int argc, char** argv, bool)
{
    float rgb[3];
    if (argc == 3 && ReadFloat(argv[0], &rgb[0]) && ReadFloat(argv[1], &rgb[1]) && ReadFloat(argv[2], &rgb[2]))
        m_camera->SetAmbient(
            EkColorFlt(Clamp01(rgb[0] / 255.0f), Clamp01(rgb[1] / 255.0f), Clamp01(rgb[2] / 255.0f)));
}

void NfEngine::RunSkySpeed(int argc, char** argv, bool)
{
    float value = 0.0f;
    // Without exactly one argument the speed is printed. At 0.1 the clouds need ten seconds for
    // one repeat of the texture.
    if (argc != 1)
        m_main->Write("Sky speed: %3.3f\n", double(m_skySpeed));
    else if (ReadFloat(argv[0], &value))
        m_skySpeed = value;
}

void NfEngine::RunShowNormals(int argc, char** argv, bool)
{
    ShowFlag(argc, argv, &m_camera->showNormals, "show_normals");
}

// Switches the camera's own flag, which the constructor turned on.
void NfEngine::RunShowLods(int argc, char** argv, bool)
{
    ShowFlag(argc, argv, &m_camera->distanceRangesOn, "show_lods");
}

// Starts the countdown through an event, as the view commands do, so Save receives it too.
void NfEngine::RunCountdown(int, char**, bool)
{
    NfEvent countdown(TARGET_ENGINE, EVENT_COUNTDOWN);
    countdown.Process(m_main);
    countdown.Save(m_main);
}
