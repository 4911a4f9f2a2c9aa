#pragma once
#include "ek/scene/math/EkOrientation.h"
#include "voengine/core/types/NfDependencyHeap.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/render/NfRenderObject.h"
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/mission/NfCounter.h"
#include "voengine/mission/NfMessage.h"
#include "voengine/mission/NfPathRecorder.h"
#include "voengine/mission/NfRadar.h"
#include "voengine/mission/NfRadarMotion.h"
#include "voengine/mission/NfTrigger.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoFunctionCall.h"
#include "voengine/objects/ai/VoAIrouter.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class EkLoadedScene;
class EkNamedSrtNode;
class EkNull;
class EkPosition;
class EkSrtNode;
class EkWorld;
class GtFont;
class GtScreen;
class GtTextureGroup;
class GtTextureReference;
class NfEvent;
class NfMain;
class NfActor;
class NfMissionInfo;
class NfLocation;
class NfNull;
class VoEffects;

// The running game mode, made by a mode module's missionCreate: it owns the
// level's world and the mission script's database, runs the script on the
// host (its events "SetupLevelData", "SetupServer" and "Spawned"), answers
// the script's built-in functions, keeps the start positions and the HUD
// messages, is refreshed every game tick and receives the events addressed
// to TARGET_MISSION. Its id heap (owner 254) holds the objects the mission
// makes. Mode modules derive from it and override what they need.
class NfMission : public NfMissionHost,
                  public NfTimeDependant,
                  public NfUIDHeap,
                  public VoFunctionCall,
                  public NfRenderObject {
public:
    static constexpr int kMaxStartPositions = 16;
    // Checksum the host announces for a level that has none.
    static constexpr int32_t kNoChecksum = 0xFADE666;
    // The world's own room.
    static constexpr const char* kWorldName = "Vorlane";

    ~NfMission() override;

    NfMission* IsMission() override { return this; }
    NfUIDHeap* GetHeap() override { return this; }

    void Refresh(int64_t dt) override;
    // Host: compiles the script named by the variable "mission" and starts
    // it; client: loads the level the host named. False (with a message
    // window and an error line) when the mission cannot run.
    bool Load() override;
    virtual bool Free();
    void ProcessEvent(NfEvent* event) override;
    // Player events of a multiplayer game; nothing here.
    void ProcessPlayerEvent(NfEvent* event) override;
    NfMissionInfo* GetInfo() override { return m_info; }
    // Start position n modulo their count; without any, the origin of the
    // world's own room, unturned.
    EkOrientation GetStartPosition(int n) override;
    // The level's backdrop node; null when it has none.
    EkNamedSrtNode* GetBackdrop() override { return m_backdrop; }
    EkWorld* GetWorld() override { return m_world; }
    // Peers may join once the level is loaded.
    bool AllowConnections() override;
    // Every object, process, message and start position of the mission
    // goes, and every player's objects and statistics.
    void Reset() override;
    // Restarts the script (host only); always 0.
    int Start() override;
    virtual void Fail() { m_failed = true; }
    virtual bool HasFailed() { return m_failed; }
    virtual bool IsAccomplished() { return m_accomplished; }
    // The mode's display name, "" without a descriptor.
    const char* GetName() override;
    // Loads a scene file into the mission's world with console reporting;
    // the caller owns the index (null on failure).
    virtual EkLoadedScene* LoadScene(const char* path, bool unused);
    // The pause camera's work on real time, in ticks of 9 ms: game time
    // slows to a standstill while paused and the camera orbits the player's
    // actor; resumed, time speeds up again and the actor gets the camera
    // back.
    virtual void RefreshCameraFx(int64_t dt);

    // The script's built-ins (VoFunctionCall).
    int Call(int id, VoCell* args) override;
    int UserDefinedToInt(eTypes type, void* value) override;
    const char* GetPredef(const char* name) override;
    // Reads and compiles a script file of the mission folders into the
    // database; false when it cannot be opened. The listing "<path>.log"
    // is written beside it once the source opened.
    bool LoadScript(const char* path);

    // HUD messages: a line equal to the newest live one is not added again.
    void AddMessage(const char* text, NFMESSAGE kind, float seconds) override;
    NfMessage* GetMessages() const { return static_cast<NfMessage*>(m_messages); }
    NfMessage* GetHistory() const { return static_cast<NfMessage*>(m_history); }
    // Draws the live messages (the post-render pass).
    void RenderMessages(GtScreen* screen);
    // The stack's scroll offset, kept across frames and missions.
    static float GetMessageScroll() { return s_scroll; }
    static void SetMessageScroll(float scroll) { s_scroll = scroll; }

    // Start positions: a 17th is refused (false).
    bool AddStartPosition(const EkOrientation& start);
    int GetStartCount() const { return m_startCount; }

    // True when this peer does not host the game or the mode is one for
    // several players.
    bool IsMultiplayerGame() override;
    // Pauses or resumes; a multiplayer game never pauses.
    void Pause(bool pause) override;
    bool IsPaused() const { return m_paused; }
    // The pause effect's state: the game-time scale it set last, whether it
    // holds the camera, its orbit and the follow factors per axis.
    float GetTimeScale() const { return m_timeScale; }
    bool IsCameraTaken() const { return m_cameraTaken; }
    int64_t GetCameraClock() const { return m_cameraClock; }
    const EkCoord3d& GetOrbitOffset() const { return m_orbitOffset; }
    float GetFollowFactor(int axis) const { return m_follow[axis]; }
    bool ToggleGod() override;
    bool IsGod() const { return m_god; }
    bool GetGodMode() const { return m_god; }
    float GetDynamicDifficulty() const { return m_difficulty; }
    // The route graph of the level's house, for the computer pilots: made
    // anew each time a house is loaded.
    VoAIrouter* GetRouter() const override { return m_router.get(); }
    // What the radar shows: the engine's active vehicles other than the
    // reference actor (an inactive one waits for its pilot or a restart),
    // every visible projectile of the engine (where its last step began)
    // and every pickup, with its type's name and whether a script marked
    // it. The lists are kept between pictures and valid until the next call.
    NfRadarBlips GatherRadarVehicles(const NfActor* reference);
    NfRadarBlips GatherRadarProjectiles();
    NfRadarBlips GatherRadarPickups();
    void SetDynamicDifficulty(float difficulty) { m_difficulty = difficulty; }

    // The mission's named places, kill counters and handles on scene nulls:
    // made for mode modules and scripts, owned by the mission and deleted by
    // Reset. The nulls move on every refresh; the counters see every event
    // addressed to the mission.
    NfLocation* AddLocation(const char* name, const EkPosition& position);
    NfCounter* AddCounter(const char* name, float value, NFCOUNTER kind);
    NfNull* AddNull(EkNull* null);
    NfLocation* GetLocations() const;
    NfCounter* GetCounters() const;
    NfNull* GetNulls() const;
    // The triggers the script made, newest first, and how many live.
    NfTrigger* GetTriggers() const { return static_cast<NfTrigger*>(m_triggers.head); }
    int GetTriggerCount() const { return m_triggers.count; }
    // Where the next budgeted trigger refresh starts (null: at the head).
    NfTrigger* GetTriggerCursor() const { return m_triggers.cursor; }
    // The list new triggers link into (the script's built-ins and mode
    // modules make them).
    NfTriggerList* GetTriggerList() { return &m_triggers; }
    // The refresh budget's seconds not yet spent, shared by successive
    // missions.
    static float GetTriggerClock() { return s_triggerClock; }
    static void SetTriggerClock(float seconds) { s_triggerClock = seconds; }
    // The first location of that name, case and all; null when none.
    const NfLocation* GetLocationByName(const char* name);
    bool FindLocation(const char* name, EkPosition* position) override;

    // The console's path commands: record the local player's flight into
    // the path file, play that file back.
    void PathRecord() override { m_path.Record(); }
    void PathStopRecord() override { m_path.StopRecord(); }
    void PathPlayback() override { m_path.Playback(); }
    void PathStopPlayback() override { m_path.StopPlayback(); }
    const NfPathRecorder& GetPathRecorder() const { return m_path; }

    bool IsLevelLoaded() const { return m_levelLoaded; }
    int64_t GetMissionTime() const { return m_missionTime; }
    GtFont* GetFont() const override { return m_font.get(); }
    GtTextureGroup* GetTextures() const { return m_textures.get(); }
    // The impact marks of the mission (never null once constructed).
    VoEffects* GetVoEffects() const override { return m_effects.get(); }
    VoDatabase& GetScriptDatabase() { return m_database; }
    // The data files the mission's types need, checked before it loads.
    NfDependencyHeap* GetDependencies() override { return &m_dependencies; }
    // The checksum of the loaded level; clients compare theirs with it.
    int32_t GetLevelChecksum() const override { return m_levelChecksum; }
    const float* GetFloorHeights() const { return m_floors; }
    // Radar lines of the world: the room's id (0: none) and four values a
    // line.
    struct RadarLines {
        int roomId = 0;
        std::vector<float> lines;
    };
    const std::vector<RadarLines>& GetRadarLines() const { return m_radar; }
    NfMain* GetMain() const { return m_main; }

    // Level and world loading: true when the level is loaded (or was
    // already).
    bool LoadLevel(const char* name, bool userLevel);
    // Names the marked nulls below node "$unique%d" from n on; the next
    // free number.
    int SetUniqueName(EkSrtNode* node, int n);
    // Makes sure a file is there, fetching it from the host when needed
    // (into the cache with toCache); nonzero when it is.
    static int Depend(const char* path, bool toCache);
    static bool DependEkf(const char* path, GtTextureGroup* group);
    static int AddDependency(const char* path);
    // One public instance per "INS3" null of the world, named after it.
    bool InitWorld(EkWorld* world, bool unused);

    // The loading picture: tiles "load1" to "load6" on render layer 0.
    void EnableLoader();
    void DisableLoader();
    void Render(GtScreen* screen) override;

protected:
    NfMission(NfMain* main, NfMissionInfo* info);

    // False once the mission is deleted: whatever runs code that may end
    // the game (a script, a console line, an event) holds a copy and asks
    // it before touching the mission again.
    std::shared_ptr<const bool> AliveToken() const { return m_alive; }

    // A message window of two language entries and an error line.
    void ShowFailure(int caption, int text, const char* line);

    // Draws the radar on the main screen for the local player's reference
    // actor; nothing without a screen, an actor or a room for the camera.
    void RenderRadar();
    // The house floor of a height by the level's floor heights.
    int WhatFloor(float y) const { return RadarFloors().WhatFloor(y); }
    static bool LineCircleIntersect(EkCoord3d* p1, EkCoord3d* p2, float r)
    {
        return NfRadar::LineCircleIntersect(p1, p2, r);
    }
    NfRadarFloors RadarFloors() const { return NfRadarFloors{m_floors[0], m_floors[1], m_floors[2]}; }

    NfDependencyHeap m_dependencies;
    // Owned; the level is loaded into it.
    EkWorld* m_world = nullptr;
    EkNamedSrtNode* m_backdrop = nullptr;
    int m_startCount = 0;
    EkOrientation m_starts[kMaxStartPositions];
    NfMissionInfo* m_info;
    NfMain* m_main;
    bool m_levelLoaded = false;
    NfMissionList* m_messages = nullptr;
    NfMissionList* m_history = nullptr;
    NfMissionList* m_nulls = nullptr;
    NfMissionList* m_locations = nullptr;
    NfMissionList* m_counters = nullptr;
    std::unique_ptr<GtTextureGroup> m_textures;
    std::unique_ptr<GtFont> m_font;
    std::unique_ptr<VoEffects> m_effects;
    GtTextureReference* m_shadeLeft = nullptr;
    GtTextureReference* m_shadeMiddle = nullptr;
    GtTextureReference* m_shadeRight = nullptr;
    int64_t m_missionTime = 0;
    int64_t m_lastStep = 0;
    bool m_failed = false;
    bool m_accomplished = false;
    float m_difficulty = 1.0f;
    bool m_god = true;
    bool m_paused = false;
    GtTextureReference* m_loadTiles[6] = {};
    VoDatabase m_database;
    int64_t m_lastRealTime = 0;
    float m_floors[3];
    std::vector<RadarLines> m_radar;
    std::unique_ptr<VoAIrouter> m_router = std::make_unique<VoAIrouter>();
    NfRadar m_scope;
    NfRadarMotion m_radarMotion;
    GtTextureReference* m_radarFrame = nullptr;
    GtTextureReference* m_radarThing1 = nullptr;
    GtTextureReference* m_radarThing2 = nullptr;
    // The vehicles of this frame's radar; kept so that drawing allocates
    // nothing once the list has grown to the game's size.
    std::vector<NfRadarBlip> m_radarVehicles;
    std::vector<NfRadarBlip> m_radarProjectiles;
    std::vector<NfRadarBlip> m_radarPickups;
    int32_t m_levelChecksum = 0;
    // Cleared by the destructor: what waits for the network (a level
    // download) holds a copy and learns whether the mission was stopped
    // meanwhile.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    NfPathRecorder m_path;
    NfTriggerList m_triggers;
    // The pause effect.
    bool m_cameraTaken = false;
    float m_timeScale = 1.0f;
    int64_t m_cameraClock = 0;
    EkCoord3d m_orbitOffset{0.0f, 0.1f, -2.0f};
    float m_followGain = 0.03f;
    float m_follow[3] = {1.0f, 1.0f, 1.0f};

private:
    // The built-ins of the general set this mission carries out.
    int CallLoadScript(VoCell* args);
    int CallCall(VoCell* args);
    int CallWrite(VoCell* args);
    int CallMessage(VoCell* args);
    int CallVariable(VoCell* args);
    int CallLoadLevel(VoCell* args, bool userLevel);
    int CallLoadType(VoCell* args);
    int CallAddStartPos(VoCell* args);
    // The state request of a joining player.
    void AnswerStateRequest(NfEvent* event);
    // The host takes a game event from another peer only when that peer
    // owns the object it is about.
    bool TakesGameEvent(const NfEvent* event) const;
    // Hands the event to every trigger of those kinds (all kinds when
    // none is given).
    void EventToTriggers(const NfEvent* event, std::initializer_list<NFTRIGGER> kinds);
    // Refreshes the triggers that fell due since the last pass.
    void RefreshTriggers(float seconds);
    // One tick of the pause effect while paused, and its pre-render pass.
    void PauseTick();
    void ResumeTick();
    void PauseCamera();
    // The actor the pause camera circles: the local player's secondary
    // actor, else its primary.
    NfActor* CameraActor() const;
    void SetTimeScale(float scale);
    // The built-ins of the server set and the actor queries.
    int CallServer(int id, VoCell* args, bool* handled);
    int CallCreate(int id, VoCell* args);
    int CallHidePickup(VoCell* args);
    int CallTrigger(int id, VoCell* args);
    int CallAI(int id, VoCell* args);
    int CallActor(int id, VoCell* args, bool* handled);
    void EndMission(bool success);
    // Runs the script object named by "mission" as the process "mission"
    // and starts its "SetupLevelData"; false (with the error line) when the
    // script or its object is missing. windows: show the message windows.
    bool RunScript(bool windows);
    // True for a name a user level may have (VoLevelScript::IsLevelName);
    // otherwise one error line (and a message window with windows) and
    // false.
    bool CheckUserLevelName(const char* name, bool windows);
    // LoadLevel's first load: the checksum rules, then the world, the
    // objects, the frozen rooms and the lighting.
    bool LoadLevelFiles(const std::string& path, const std::string& levelName, bool host);
    bool LoadHouse(const std::string& levelPath, const std::string& house);
    bool PlaceObjects(const std::string& levelName, const class VoLevelFile& level,
                      std::vector<class EkRoom*>* rooms);
    void FreeLists();
    // The local player's secondary actor, else its primary; null without.
    NfActor* RadarReference() const;
    bool HasLocalPrimaryActor() const;

    // The HUD stack's scroll offset, shared by successive missions.
    static float s_scroll;
    static float s_triggerClock;
};
