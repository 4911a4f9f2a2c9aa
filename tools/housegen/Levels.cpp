#include "Levels.h"

#include "Catalog.h"
#include "ChunkFile.h"
#include "House.h"
#include "SceneKit.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace housegen {
namespace {

std::string LevelBackslashes(std::string s)
{
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

const std::string kStoolObject = "Game\\Missions\\Objects\\stool.object";

struct Placed {
    float pos[3];
    float angles[3];
    const char* room;
};

// A level of the demo house; withChecksum false leaves out "GCCS".
bool WriteLevel(const std::string& path, const std::string& house, bool withChecksum, int32_t checksum,
                const std::vector<Placed>& objects, const std::string& object = kStoolObject)
{
    ChunkFile level("LEVL");
    level.Text("NAME", "Demo house");
    level.Text("HOUS", house);
    if (withChecksum)
        level.Int("GCCS", checksum);
    for (const Placed& p : objects)
        level.Placement(p.pos, p.angles, p.room, object);
    return level.Write(path);
}

// A computer pilot a level places, with its settings from the house
// editor's unit dialog.
struct Unit {
    const char* name; // as the level script addresses it
    const char* type;
    const char* room;
    float pos[3];
    float yaw;
    int team, aggression, pickupPrio, attackPrio;
};

VoUserLevel::Placed Record(VoUserLevel::Placed::Kind kind, const std::string& path, const char* room,
                           const float pos[3], float yaw)
{
    VoUserLevel::Placed p;
    p.kind = kind;
    p.record.path = path;
    p.record.room = room;
    for (int i = 0; i < 3; ++i)
        p.record.pos[i] = pos[i];
    p.record.angles[1] = yaw;
    return p;
}

// The dogfight user levels as the house editor saves them, through its own
// writer: the demo house with a chair and a table to fly around, a start
// marker at each of the house's start points and the computer pilots; the
// level script beside it.
bool WriteDogfightLevel(const std::string& folder, const std::string& house, const char* level,
                        const std::vector<Unit>& units)
{
    struct Start {
        const char* room;
        float pos[3];
        float yaw;
    };
    // The house's start points, each facing into its room.
    const Start starts[] = {{"livingroom", {-14.0f, 2.0f, 6.0f}, 0.785398f},
                            {"livingroom", {2.0f, 3.0f, 18.0f}, -2.356194f},
                            {"hall", {18.0f, 2.0f, 4.0f}, 0.0f},
                            {"kitchen", {20.0f, 2.0f, 28.0f}, -0.785398f}};
    const float chairAt[3] = {-6.0f, 0.0f, 10.0f}, tableAt[3] = {16.0f, 0.0f, 14.0f};
    const std::string unitFolder = LevelBackslashes(kUnitObjectFolder) + "\\";
    VoUserLevel file;
    file.house = house;
    VoLevelScript script;
    script.levelName = level;
    // Newest first, as the editor lists them: the start markers were placed
    // last, the pilots before them, the furniture first.
    for (const Start& st : starts) {
        file.objects.push_back(
            Record(VoUserLevel::Placed::kModel, unitFolder + "HeYellow.object", st.room, st.pos, st.yaw));
        VoLevelScript::Unit s;
        s.type = "HeYellow";
        s.room = st.room;
        for (int k = 0; k < 3; ++k)
            s.pos[k] = st.pos[k];
        s.angles[1] = st.yaw;
        script.units.push_back(s);
    }
    for (const Unit& u : units) {
        VoUserLevel::Placed p = Record(VoUserLevel::Placed::kModel,
                                       std::string("Game\\Objects\\Aircrafts\\") + u.type + ".object", u.room,
                                       u.pos, u.yaw);
        p.record.name = u.name;
        p.record.team = u.team;
        p.record.aggression = u.aggression;
        file.objects.push_back(p);
        VoLevelScript::Unit s;
        s.type = u.type;
        s.name = u.name;
        s.room = u.room;
        for (int i = 0; i < 3; ++i)
            s.pos[i] = u.pos[i];
        s.angles[1] = u.yaw;
        s.team = u.team;
        s.aggression = u.aggression;
        s.pickupPrio = u.pickupPrio;
        s.attackPrio = u.attackPrio;
        script.units.push_back(s);
    }
    file.objects.push_back(Record(VoUserLevel::Placed::kObject, LevelBackslashes(kStaticFolder) + "\\Table.object", "hall",
                                  tableAt, -0.4f));
    file.objects.push_back(Record(VoUserLevel::Placed::kObject, LevelBackslashes(kStaticFolder) + "\\Chair.object",
                                  "livingroom", chairAt, 0.8f));
    return file.Save(folder + "/" + level + ".level") && script.Write(folder + "/" + level + ".vos");
}

// Two computer pilots of the two sides that fight each other (and any
// player) in the living room, clear of the start points.
const std::vector<Unit> kSkirmishUnits = {
    {"Red1", "AcFw190", "livingroom", {-6.0f, 5.0f, 16.0f}, 0.0f, 3, 80, 20, 80},
    {"Blue1", "AcHurricane", "livingroom", {-4.0f, 5.0f, 8.0f}, 3.141593f, 1, 80, 20, 80},
};

// The script beside the older user level "mine", written by the editor's
// script writer as for a level of its own: a start marker in each room of
// the house, so that a multiplayer game can be hosted on it.
bool WriteMineScript(const std::string& path)
{
    struct Start {
        const char* room;
        float pos[3];
        float yaw;
    };
    const Start starts[] = {{"livingroom", {-8.0f, 4.0f, 12.0f}, 1.5708f},
                            {"hall", {18.0f, 4.0f, 4.0f}, 0.0f},
                            {"kitchen", {16.0f, 4.0f, 32.0f}, -1.5708f},
                            {"hall", {18.0f, 4.0f, 20.0f}, 3.1416f}};
    VoLevelScript script;
    script.levelName = "mine";
    for (const Start& st : starts) {
        VoLevelScript::Unit s;
        s.type = "HeYellow";
        s.room = st.room;
        for (int k = 0; k < 3; ++k)
            s.pos[k] = st.pos[k];
        s.angles[1] = st.yaw;
        script.units.push_back(s);
    }
    return script.Write(path);
}

} // namespace

void BuildStool(EkWorld* w, GtTextureGroup*)
{
    EkMaterial* wood = scenekit::Material(w, "stool_wood", nullptr, 1, true, EkColorFlt(0.55f, 0.36f, 0.2f));
    scenekit::MeshBuilder b("stool");
    b.Box(EkCoord3d(0, 1.6f, 0), EkCoord3d(0.9f, 0.12f, 0.9f), wood);
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 0.7f : -0.7f, z = (i & 2) ? 0.7f : -0.7f;
        b.Box(EkCoord3d(x, 0.75f, z), EkCoord3d(0.08f, 0.75f, 0.08f), wood);
    }
    EkMesh* stool = b.Finish(w);
    EkNull* sw = scenekit::TemplateNull(w, "stool_switch", EkCoord3d(0, 1.75f, 0), stool);
    const std::vector<char> record = scenekit::PlacementRecord("IaLightSwitch", "");
    sw->SetUserData(record.data(), int(record.size()));
    EkNull* mark = scenekit::TemplateNull(w, "stool_mark", EkCoord3d(0.5f, 1.75f, 0.5f), stool);
    const char note[] = "INS1 an older placement";
    mark->SetUserData(note, int(sizeof note));
}

bool WriteMissionFiles(const std::string& root)
{
    const std::string levels = root + "/" + kLevelFolder;
    const std::string user = root + "/" + kUserLevelFolder;
    if (!pl::MakeDirs(levels.c_str()) || !pl::MakeDirs(user.c_str()))
        return false;

    ChunkFile object("OBJE");
    object.Text("NAME", "Stool");
    object.Text("TEXU", LevelBackslashes(kObjectFolder));
    object.Text("MESH", "stool");
    object.Text("EKFF", LevelBackslashes(kStoolScene));
    if (!object.Write(root + "/" + kObjectFolder + "/stool.object"))
        return false;
    // A catalogue file of another kind: levels that place it skip it.
    ChunkFile notObject("WRLD");
    notObject.Text("TEXU", LevelBackslashes(kObjectFolder));
    if (!notObject.Write(root + "/" + kObjectFolder + "/poster.object"))
        return false;

    ChunkFile noHouse("LEVL");
    noHouse.Text("NAME", "No house");
    if (!noHouse.Write(levels + "/nohouse.level"))
        return false;

    const std::string house = LevelBackslashes(kHouseWorld);
    const std::vector<Placed> two = {{{-14.0f, 0.0f, 8.0f}, {0.0f, 0.3f, 0.0f}, "livingroom"},
                                     {{18.0f, 0.0f, 30.0f}, {0.0f, -0.5f, 0.0f}, "kitchen"}};
    return WriteLevel(levels + "/demo.level", house, true, kDemoChecksum, two) &&
           WriteLevel(levels + "/open.level", house, false, 0, two) &&
           WriteLevel(levels + "/zero.level", house, true, 0, {two[0]}) &&
           WriteLevel(levels + "/poster.level", house, true, kDemoChecksum + 1, {two[0]},
                      "Game\\Missions\\Objects\\poster.object") &&
           WriteLevel(levels + "/lostworld.level", "Game\\Worlds\\nowhere.world", true, kDemoChecksum + 2, {}) &&
           WriteLevel(levels + "/lostobject.level", house, true, kDemoChecksum + 3, {two[0]},
                      "Game\\Missions\\Objects\\nothing.object") &&
           WriteLevel(user + "/mine.level", house, true, kDemoChecksum + 4, {two[1]}) &&
           WriteMineScript(user + "/mine.vos") &&
           WriteDogfightLevel(user, house, kDogfightLevel, {}) &&
           WriteDogfightLevel(user, house, kSkirmishLevel, kSkirmishUnits);
}

} // namespace housegen
