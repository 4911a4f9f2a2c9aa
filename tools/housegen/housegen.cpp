// housegen: builds the demo content's scenes through the engine's own
// classes and writes them with the scene writer.
//   housegen <staging folder>
// writes the demo house (scene, world file, textures) and the aircraft
// models (scenes, skins and shadows) below the folder, in the layout of
// the game's data.
#include "Aircraft.h"
#include "House.h"

#include "ek/render/GtTextureBank.h"
#include "ek/render/GtTextureGroup.h"
#include "ek/scene/EkRoot.h"
#include "ek/scene/EkWorld.h"
#include "platform/sys/Path.h"

#include <cstdio>
#include <string>

namespace {

bool Folder(const std::string& path)
{
    if (pl::MakeDirs(path.c_str()))
        return true;
    fprintf(stderr, "housegen: cannot make %s\n", path.c_str());
    return false;
}

// A world of its own, textures found in `textureDir`, built by `build` and
// saved at `scene`.
template <typename Build> bool SaveScene(const std::string& textureDir, const std::string& scene, Build build)
{
    GtTextureBank bank;
    GtTextureGroup group(&bank);
    group.AddSearchPath("%s", textureDir.c_str());
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    build(world, &group);
    if (world->SaveSceneEkf(scene.c_str(), 0) != 1) {
        fprintf(stderr, "housegen: cannot write %s\n", scene.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: housegen <staging folder>\n");
        return 2;
    }
    const std::string out = argv[1];

    const std::string houseTextures = out + "/" + housegen::kHouseTextures;
    if (!Folder(houseTextures) || !housegen::WriteHouseTextures(houseTextures))
        return 1;
    if (!SaveScene(houseTextures, out + "/" + housegen::kHouseScene, housegen::BuildHouse))
        return 1;
    if (!housegen::WriteHouseWorldFile(out + "/" + housegen::kHouseWorld)) {
        fprintf(stderr, "housegen: cannot write the world file\n");
        return 1;
    }

    for (int i = 0; i < housegen::kAircraftCount; ++i) {
        const housegen::AircraftDef& a = housegen::kAircraft[i];
        const std::string folder = out + "/" + housegen::AircraftFolder(a);
        const std::string skin = folder + "/Textures";
        if (!Folder(skin) || !housegen::WriteAircraftTextures(skin, a))
            return 1;
        const std::string scene = folder + "/" + a.type + ".ekf";
        if (!SaveScene(skin, scene, [&a](EkWorld* w, GtTextureGroup* g) { housegen::BuildAircraft(w, g, a); }))
            return 1;
    }
    return 0;
}
