#include "Levels.h"

#include "ChunkFile.h"
#include "House.h"
#include "SceneKit.h"
#include "ek/scene/EkMesh.h"
#include "ek/scene/EkNull.h"
#include "ek/scene/EkWorld.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <vector>

namespace housegen {
namespace {

std::string Backslashes(std::string s)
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
    object.Text("TEXU", Backslashes(kObjectFolder));
    object.Text("MESH", "stool");
    object.Text("EKFF", Backslashes(kStoolScene));
    if (!object.Write(root + "/" + kObjectFolder + "/stool.object"))
        return false;
    // A catalogue file of another kind: levels that place it skip it.
    ChunkFile notObject("WRLD");
    notObject.Text("TEXU", Backslashes(kObjectFolder));
    if (!notObject.Write(root + "/" + kObjectFolder + "/poster.object"))
        return false;

    ChunkFile noHouse("LEVL");
    noHouse.Text("NAME", "No house");
    if (!noHouse.Write(levels + "/nohouse.level"))
        return false;

    const std::string house = Backslashes(kHouseWorld);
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
           WriteLevel(user + "/mine.level", house, true, kDemoChecksum + 4, {two[1]});
}

} // namespace housegen
