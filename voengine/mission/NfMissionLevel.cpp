// Level loading: the level file with its checksum rules, the house world,
// the placed objects, the frozen rooms and the baked lighting.
#include "voengine/mission/NfMission.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/gui/GuiMessage.h"
#include "voengine/mission/files/VoLevelFile.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoObjectFile.h"
#include "voengine/mission/files/VoWorldFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Scene loads of placed objects: their blueprints only, no nodes placed.
constexpr int kBlueprintsOnly = 0x2000;

// Has the form LoadScene expects of a progress callback. LoadHouse passes it along; PlaceObjects
// passes none and reports once per object instead.
void Progress(int percent, char* text) { ProgressUpdate(percent, text); }

// A level name is one file name: it comes from scripts and from the host,
// becomes part of a path and of a console line.
bool IsLevelName(const char* name)
{
    // Separators, a colon or ".." would lead out of the levels folder, and a quote or semicolon
    // would break up the quoted console line that LoadLevel builds.
    if (!*name || std::strpbrk(name, "\\/:\";") || std::strstr(name, ".."))
        return false;
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20)
            return false;
    return true;
}

// Closes the progress display on every way out of a load that opened it.
class ProgressScope {
public:
    void Open(NfMain* main)
    {
        ProgressInit(main, nullptr);
        m_open = true;
    }
    // Runs on each return from the enclosing block. It uses nothing of the mission, so it also
    // works when the mission was deleted during the load.
    ~ProgressScope()
    {
        if (m_open)
            ProgressExit();
    }

private:
    bool m_open = false;
};

// A missing variable and text without a leading number both give 0; "12abc" gives 12.
int32_t ConsoleInt(NfConsole* console, const char* name)
{
    const char* text = console->GetStringVariable(name);
    return text ? int32_t(std::strtol(text, nullptr, 10)) : 0;
}

} // namespace

// Makes sure that a file is at hand, downloading it if need be; 0 means failure. With toCache
// unset an existing copy is enough. With it set the file is fetched regardless, which
// LoadLevelFiles needs when the client's own copies are not the host's level.
int NfMission::Depend(const char* path, bool toCache)
{
    NfMain* main = NfMain::Get();
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    if (!database || !path || !NfTransferName::IsSafe(path))
        return 0;
    if (!toCache) {
        if (database->FileExist(path))
            return 1;
        // What a peer sends goes into the cache, and nowhere else.
        database->CreatePath(NfTransferName::InCache(path).c_str());
        return database->DownloadFile(path, false);
    }
    database->CreatePath(NfTransferName::InCache(path).c_str());
    return database->DownloadFile(path, true);
}

// Only tests for the file and, unlike Depend, does not download it. A scene that is missing
// therefore ends the load.
bool NfMission::DependEkf(const char* path, GtTextureGroup*)
{
    NfMain* main = NfMain::Get();
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    return database && path && database->FileExist(path) != 0;
}

int NfMission::AddDependency(const char* path)
{
    NfMain* main = NfMain::Get();
    NfMission* mission = main ? main->GetCurrentMission() : nullptr;
    // The pointer is not kept here; the constructor is given the mission's dependency list
    // instead.
    if (mission && path)
        new NfDependency(mission->GetDependencies(), path, 0);
    return 0;
}

// Applies the editor's rule for level names and reports a refusal, in a window or on the console
// as the caller chooses. A null name is refused and shown as empty.
bool NfMission::CheckUserLevelName(const char* name, bool windows)
{
    if (name && VoLevelScript::IsLevelName(name))
        return true;
    // The name as far as it can be shown on one line.
    constexpr size_t kShown = 60;
    std::string shown;
    // Bytes outside printable ASCII appear as '?', so a strange name cannot break the message
    // line.
    for (const char* p = name ? name : ""; *p && shown.size() < kShown; ++p)
        shown += static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) >= 0x7f ? '?' : *p;
    // A name of 70 characters shows its first 60 and three dots. With at most 63 characters of
    // name, the message fits the buffer below.
    if (name && std::strlen(name) > kShown)
        shown += "...";
    char line[200];
    std::snprintf(line, sizeof line,
                  "NfMission: User level name '%s' refused: letters, digits and '_' only, at most %d.", shown.c_str(),
                  int(VoLevelScript::kMaxLevelName));
    if (windows)
        ShowFailure(92, 100, line);
    else
        NfPrintError("%s", line);
    return false;
}

// Checks the name, publishes it in the console and loads the files unless a level is already
// loaded; the host then sets up the world. False may also mean that the mission was deleted
// meanwhile, so a caller must test its own copy of the alive flag before using the mission.
bool NfMission::LoadLevel(const char* name, bool userLevel)
{
    if (!name) {
        new GuiMessage("Fatal error", "Trying to load a null level.");
        return false;
    }
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (!console || !m_world)
        return false;
    const bool host = server && server->IsLocal();
    const std::string levelName = name;
    std::string path;
    // "canyon" becomes "User\Save\Levels\canyon.level" for a user level. With force_mission set,
    // it is taken from the game's own folder like any other level.
    if (!console->GetBooleanVariable("force_mission") && userLevel)
        path = "User\\Save\\Levels\\" + levelName + ".level";
    else
        path = "Game\\Missions\\Levels\\" + levelName + ".level";
    // A user level's name travels to every joiner in a 64-byte console
    // line and names two files on each: it keeps to the editor's rule.
    if (!console->GetBooleanVariable("force_mission") && userLevel && !CheckUserLevelName(name, true))
        return false;
    if (!IsLevelName(name) || !NfTransferName::IsSafe(path.c_str())) {
        char line[400];
        std::snprintf(line, sizeof line, "NfMission: Invalid file format '%s'.", path.c_str());
        ShowFailure(92, 100, line);
        return false;
    }
    // One variable is set and the other deleted, so the console names either a user level or a
    // game level, not both.
    if (!console->GetBooleanVariable("force_mission") && userLevel) {
        console->Execute("set userlevel \"%s\"", levelName.c_str());
        console->DelVariable("level");
    } else {
        console->Execute("set level \"%s\"", levelName.c_str());
        console->DelVariable("userlevel");
    }
    const bool wasLoaded = m_levelLoaded;
    // With a level already loaded the files are left alone, and only the host's InitWorld runs
    // again.
    if (!wasLoaded) {
        ProgressScope progress;
        progress.Open(m_main);
        auto alive = m_alive;
        if (!LoadLevelFiles(path, levelName, host))
            return false;
        // Even a successful load may have outlived the mission, so this comes before m_world is
        // used.
        if (!*alive)
            return false;
        // Only the host fills the world; a joining client is sent the objects as create events by
        // AnswerStateRequest.
        if (host)
            InitWorld(m_world, false);
        ProgressUpdate(100, "Creating instances...");
        return true;
    }
    if (host)
        InitWorld(m_world, false);
    return true;
}

// First settles which copy of the level counts, by its checksum, and publishes that checksum. Then
// it loads the house, places the objects, freezes their rooms and paints the world. A checksum of
// 0 means that no copy has been accepted yet.
bool NfMission::LoadLevelFiles(const std::string& path, const std::string& levelName, bool host)
{
    NfConsole* console = m_main->GetConsole();
    auto alive = m_alive;
    // Read now, because the same variable is overwritten further down with the checksum of the
    // copy chosen.
    const int32_t announced = ConsoleInt(console, "nl_checksum");
    int32_t checksum = 0;
    {
        const std::string cached = NfTransferName::InCache(path.c_str());
        VoChunkContainer copy;
        VoLevelFile level;
        if (pl::IsFile(cached.c_str())) {
            // The host stops at the first term and does not open the cached copy. A client's copy
            // must be readable, carry a checksum and equal the announced one.
            const bool matches = !host && copy.Read(cached.c_str()) && level.Read(copy) && level.HasChecksum() &&
                                 level.checksum == announced;
            // The host always plays its own copy; a client keeps a cached
            // copy only when it is the host's level.
            if (host || !matches)
                pl::RemoveFile(cached.c_str());
            else
                checksum = level.checksum;
        }
    }
    if (checksum == 0) {
        VoChunkContainer file;
        VoLevelFile level;
        // The host accepts whatever checksum its file carries; a client needs the announced one.
        // If 500 is announced and the client's file has 700, the result stays 0 and the level is
        // fetched.
        if (file.Read(path.c_str()) && level.Read(file) && level.HasChecksum())
            checksum = host || level.checksum == announced ? level.checksum : 0;
    }
    if (checksum == 0) {
        if (host) {
            // The host plays a level without a checksum all the same, and announces this value so
            // that clients accept a file without one.
            checksum = kNoChecksum;
        } else {
            if (!Depend(path.c_str(), true) || !*alive) {
                // ShowFailure belongs to the mission, so a failure is shown only while the mission
                // still exists.
                if (*alive)
                    ShowFailure(92, 99, "NfMission: Couldn't fetch the level.");
                return false;
            }
            VoChunkContainer file;
            VoLevelFile level;
            if (!file.Read(path.c_str()) || !level.Read(file)) {
                char line[400];
                std::snprintf(line, sizeof line, "NfMission: Couldn't find '%s'", path.c_str());
                ShowFailure(92, 99, line);
                return false;
            }
            // A fetched level with a checksum must equal the announced one. One without is
            // accepted only if the host announced that it has none.
            if (level.HasChecksum() ? level.checksum != announced : announced != kNoChecksum) {
                char line[400];
                std::snprintf(line, sizeof line, "NfMission: '%s' is not the host's level.", path.c_str());
                ShowFailure(92, 98, line);
                return false;
            }
            checksum = level.HasChecksum() ? level.checksum : 0;
        }
    }
    m_levelChecksum = checksum;
    console->Execute("set nl_checksum %d", int(checksum));

    // The copies read above were local to their blocks, so the chosen file is read again for its
    // contents.
    VoChunkContainer file;
    VoLevelFile level;
    if (!file.Read(path.c_str()) || !level.Read(file)) {
        char line[400];
        std::snprintf(line, sizeof line, "NfMission: Invalid file format '%s'.", path.c_str());
        ShowFailure(92, 100, line);
        return false;
    }
    // The house comes first because it brings the rooms in which the objects are placed.
    if (!LoadHouse(path, level.house) || !*alive)
        return false;
    std::vector<EkRoom*> rooms;
    if (!PlaceObjects(levelName, level, &rooms) || !*alive)
        return false;

    ProgressRange(50, 90);
    // The rooms that received objects, frozen once each, the last
    // remembered first.
    for (auto it = rooms.rbegin(); it != rooms.rend(); ++it) {
        EkRoom* room = *it;
        if (!room) {
            NfPrintError("NfMission: Skipping invalid room.");
            continue;
        }
        ProgressUpdatef(0, "Building %s...", room->name.GetName() ? room->name.GetName() : "");
        // Freezing waits until all objects are in place, so a room that received several is built
        // once with all of them.
        room->Freeze();
    }
    ProgressRange(90, 95);
    ProgressUpdate(100, "Painting rooms...");
    // Painting comes last, when the house and the objects it works on are complete.
    m_world->VertexPaint(true);
    return true;
}

// Loads the house's world file and what it names: textures, scene, an optional backdrop, floor
// values and radar lines. A failure part way leaves what was already loaded in the world.
bool NfMission::LoadHouse(const std::string& levelPath, const std::string& house)
{
    char line[400];
    auto alive = m_alive;
    if (!Depend(house.c_str(), false) || !*alive) {
        // This test has to come before the message, which needs a living mission.
        if (!*alive)
            return false;
        std::snprintf(line, sizeof line, "NfMission: Couldn't find '%s'", house.c_str());
        ShowFailure(92, 101, line);
        return false;
    }
    VoChunkContainer file;
    VoWorldFile world;
    if (!file.Read(house.c_str()) || !world.Read(file)) {
        std::snprintf(line, sizeof line, "NfMission: Invalid file format '%s'.", levelPath.c_str());
        ShowFailure(92, 102, line);
        return false;
    }
    // The search path is added before the scene is loaded, so that its textures can be found.
    if (m_textures)
        m_textures->AddSearchPath("%s", world.textures.c_str());
    if (!DependEkf(world.scene.c_str(), m_textures.get())) {
        std::snprintf(line, sizeof line, "NfMission: Couldn't find '%s'", world.scene.c_str());
        ShowFailure(92, 103, line);
        return false;
    }
    ProgressRange(0, 30);
    EkLoadedScene* scene = m_world->LoadScene(world.scene.c_str(), m_textures.get(), 0, Progress);
    if (!scene) {
        std::snprintf(line, sizeof line, "NfMission: Invalid scene '%s'.", world.scene.c_str());
        ShowFailure(92, 103, line);
        return false;
    }
    // Only the loader's result is deleted; the scene's nodes stay in m_world, from which the
    // router is built next.
    delete scene;
    m_router = std::make_unique<VoAIrouter>();
    // Built before the backdrop is loaded, so the backdrop's geometry plays no part in the routes.
    m_router->BuildFromWorld(m_main, m_world);

    // A house may do without a backdrop. If one is named, its file must exist, but a backdrop that
    // then fails to load does not end the level load.
    if (!world.backdrop.empty()) {
        if (m_textures)
            m_textures->AddSearchPath("%s", "Graphics\\Backdrops\\textures");
        if (!DependEkf(world.backdrop.c_str(), m_textures.get())) {
            std::snprintf(line, sizeof line, "NfMission: Couldn't find '%s'", world.backdrop.c_str());
            ShowFailure(92, 103, line);
            return false;
        }
        ProgressRange(30, 40);
        if (EkLoadedScene* back = m_world->LoadScene(world.backdrop.c_str(), m_textures.get(), 0, Progress)) {
            // The node is kept beyond the deletion of the loaded scene, since it lives on in the
            // world.
            m_backdrop = back->GetSrtNodeByName("backdrop");
            delete back;
        }
    }
    std::copy(world.floors, world.floors + 3, m_floors);
    m_radar.clear();
    for (const VoWorldFile::RadarSet& set : world.radar) {
        RadarLines lines;
        // A corrupt set still adds an entry without lines, so the positions in m_radar keep
        // matching those in the file.
        if (set.corrupt) {
            NfPrint("Radar error: Corrupt data\n");
        } else {
            EkName roomName;
            roomName.SetName(set.room.c_str());
            EkRoom* room = m_world->GetRoomByName(roomName);
            // A room name not found in the world gives room id 0.
            lines.roomId = room ? room->GetRoomId() : 0;
            lines.lines = set.lines;
        }
        m_radar.push_back(std::move(lines));
    }
    return true;
}

// Loads each placement's object file, makes an instance of its blueprint and puts it in the named
// room. The first hard failure ends the loop, with the objects placed so far left in the world.
// Each room used is added to rooms for the caller to freeze.
bool NfMission::PlaceObjects(const std::string& levelName, const VoLevelFile& level, std::vector<EkRoom*>* rooms)
{
    char line[600];
    auto alive = m_alive;
    ProgressRange(40, 50);
    int counter = 0;
    const size_t count = level.objects.size();
    for (size_t i = 0; i < count; ++i) {
        const VoLevelFile::Placement& p = level.objects[i];
        // The third of eight objects has i = 2 and shows 25 percent. The division is reached only
        // with at least one object, so count is not 0.
        ProgressUpdatef(int(i * 100 / count), "Loading %s...", levelName.c_str());
        if (!Depend(p.object.c_str(), false) || !*alive) {
            if (*alive)
                NfPrintError("NfMission: Couldn't find '%s'", p.object.c_str());
            return false;
        }
        VoChunkContainer file;
        VoObjectFile object;
        if (!file.Read(p.object.c_str())) {
            NfPrintError("NfMission: Invalid file format '%s'.", p.object.c_str());
            return false;
        }
        const VoObjectFile::Result result = object.Read(file);
        // A file of another kind is passed over, while a damaged object file ends the load.
        if (result == VoObjectFile::kNotObject)
            continue;
        if (result != VoObjectFile::kOk) {
            NfPrintError("NfMission: Invalid file format '%s'.", p.object.c_str());
            return false;
        }
        if (m_textures)
            m_textures->AddSearchPath("%s", object.textures.c_str());
        if (!DependEkf(object.scene.c_str(), m_textures.get())) {
            NfPrintError("NfMission: Couldn't find '%s'", object.scene.c_str());
            return false;
        }
        EkLoadedScene* scene = m_world->LoadScene(object.scene.c_str(), m_textures.get(), kBlueprintsOnly, nullptr);
        if (!scene) {
            NfPrintError("NfMission: Invalid scene '%s'.", object.scene.c_str());
            return false;
        }
        EkBlueprint* blueprint = scene->GetBlueprintByName(object.blueprint.c_str());
        // The blueprint is used after this deletion, so it must not belong to the loaded scene.
        delete scene;
        if (!blueprint) {
            std::snprintf(line, sizeof line, "NfMission: '%s:%s' doesn't exist.", object.scene.c_str(),
                          object.blueprint.c_str());
            NfPrintError("%s", line);
            return false;
        }
        EkName roomName;
        roomName.SetName(p.room.c_str());
        EkRoom* room = p.room.empty() ? nullptr : m_world->GetRoomByName(roomName);
        // An empty or unknown room name gives no room and so no instance; both end in the message
        // below.
        EkNamedSrtNode* node = room ? blueprint->MakeInstance(m_world, true) : nullptr;
        if (!node) {
            std::snprintf(line, sizeof line, "NfMission: Failed to create '%s:%s'.", object.scene.c_str(),
                          object.blueprint.c_str());
            NfPrintError("%s", line);
            return false;
        }
        node->localPos = EkCoord3d(p.pos[0], p.pos[1], p.pos[2]);
        // The node is switched to axis rotation before its angles are set, and told of the change
        // once position and angles are complete.
        node->SetAxisRotation();
        node->axisRot.Set(p.angles[0], p.angles[1], p.angles[2]);
        node->NotifyChange();
        // The counter goes from object to object, so each search for a free name carries on from
        // the one before.
        counter = SetUniqueName(node, counter);
        node->SetRoom(room, true);
        // Keeps each room once, in the order first used. Objects in rooms A, B, A give the list A,
        // B, which the caller freezes as B, then A.
        if (std::find(rooms->begin(), rooms->end(), room) == rooms->end())
            rooms->push_back(room);
    }
    return true;
}
