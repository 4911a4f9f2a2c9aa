// housegen: builds the demo content's scenes through the engine's own
// classes and writes them with the scene writer: the demo house (scene,
// world file, textures) and the aircraft models (scenes, skins and shadows),
// in the layout of the game's data.
#include "Aircraft.h"
#include "TwinAircraft.h"
#include "AircraftCatalog.h"
#include "Catalog.h"
#include "GroundBase.h"
#include "House.h"
#include "HouseEditorData.h"
#include "Shards.h"
#include "Levels.h"
#include "Pickups.h"

#include "platform/cli/CommandLine.h"
#include "platform/cli/LogCollector.h"
#include "platform/cli/StagedFile.h"
#include "platform/cli/StagedFolder.h"

#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// The paths listed here are typed out by hand while the code takes them from constants, so a
// changed constant or a new step needs its line here too.
const char kUsage[] =
    "usage: housegen OUTDIR\n"
    "\n"
    "Builds the demo content into OUTDIR (created when missing), laid out as the\n"
    "game's data:\n"
    "  Game/Worlds/Dogfights/df_1.ekf     the demo house: living room, hall and\n"
    "  Game/Worlds/Dogfights/df_1.world   kitchen, with its world file and\n"
    "  Game/Worlds/Dogfights/Textures/    textures, and the house editor's floor\n"
    "  Game/Worlds/Dogfights/Maps/        plans: their click masks and pictures\n"
    "  Graphics/Frontend/HouseEditor/Maps/ (two floors)\n"
    "  Game/Worlds/test_house.world       the same house as a builders' world\n"
    "  Graphics/Models/<type>/<type>.ekf  four aircraft models with their skins\n"
    "  Graphics/Models/<type>/Textures/   and shadows, and two more skins each\n"
    "  Graphics/Models/AcTwinTest/        a twin-engined test model (no type flies it)\n"
    "  Game/Objects/Aircrafts/<type>.object  the aircraft catalogue files\n"
    "  Game/Missions/Objects/             a stool to place (scene, object file)\n"
    "  Game/Objects/Static/, Dynamic/     the house editor's catalogue: furniture and\n"
    "  Game/Objects/Units/                things, the markers, the search light and\n"
    "                                     the pickups as units\n"
    "  Graphics/Effects/Objects/Shards/Shards.ekf  the pieces a window breaks into\n"
    "  Game/Missions/Levels/              levels on the demo house: demo, open (no\n"
    "                                     checksum), zero (checksum 0), poster,\n"
    "                                     and broken ones: nohouse, lostworld,\n"
    "                                     lostobject\n"
    "  User/Save/Levels/mine.level, .vos  a user level and its script\n"
    "  User/Save/Levels/dogfight, skirmish  the network levels with their scripts\n"
    "  Graphics/Models/Pu<item>/          the 26 pickups one can see: ammunition,\n"
    "                                     repairs, fuel, stars, crosses, six winged\n"
    "                                     keys, the collectibles and eight weapons\n"
    "  Graphics/Effects/Textures/         impact marks, glass holes and smoke\n"
    "  Graphics/Models/GuAxisBase/        the enemy ground base's model\n"
    "The files appear together when all are written; on failure none is, and\n"
    "files already in OUTDIR are left as they were.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

// One step of the build: what it makes (for the error line) and whether it
// worked. The reason is errno when a write set it, else the library's line.
class Steps {
public:
    // Takes the folder as the user typed it, so that error lines name the final place of a file
    // and not its place in the staging folder.
    explicit Steps(const std::string& outName) : m_out(outName) {}

    // Runs one step and passes on its result. On failure it has already printed the error line, so
    // a caller only has to stop.
    template <typename Run> bool Do(const std::string& what, Run run)
    {
        // Made before the step runs, to catch the library's lines, and anew for each step, so that
        // the first line found belongs to this one.
        cli::LogCollector log;
        // A value left over from an earlier call would otherwise pass for this step's reason.
        errno = 0;
        if (run())
            return true;
        // Copied at once, since the string and output calls that follow may change errno.
        const int why = errno;
        const std::string line = log.First();
        // With OUTDIR "demo", a failure of the shards scene names
        // demo/Graphics/Effects/Objects/Shards/Shards.ekf.
        std::fprintf(stderr, "housegen: %s/%s: cannot be written (%s)\n", m_out.c_str(), what.c_str(),
                     cli::SystemReason(why, line.empty() ? "unknown reason" : line.c_str()).c_str());
        return false;
    }

private:
    std::string m_out;
};

// A world of its own, textures found in `textureDir`, built by `build` and
// saved at `scene`.
template <typename Build> bool SaveScene(const std::string& textureDir, const std::string& scene, Build build)
{
    // Locals end in reverse order: the root goes first, then the group, then the bank, so the
    // textures outlast the nodes whose materials use them. Keep the declarations in this order.
    GtTextureBank bank;
    GtTextureGroup group(&bank);
    // The path is an argument to the format, so a percent sign in the user's folder name stays
    // plain text. It is added before build runs, because the builders ask the group for textures
    // by name.
    group.AddSearchPath("%s", textureDir.c_str());
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    build(world, &group);
    // Only a result of 1 counts as saved; the comparison turns any other value into a failed step.
    return world->SaveSceneEkf(scene.c_str(), 0) == 1;
}

// The aircraft's catalogue file and its paint schemes besides the default.
bool WriteCatalogAndSkins(Steps& steps, const std::string& stage, const housegen::AircraftDef& a)
{
    const std::string object = housegen::AircraftObjectPath(a);
    if (!steps.Do(object, [&] {
            return pl::MakeDirs((stage + "Game/Objects/Aircrafts").c_str()) &&
                   housegen::WriteAircraftObject(stage + object, a);
        }))
        return false;
    // May be null for an aircraft without further skins; the loop then does nothing and the
    // function still succeeds.
    const housegen::AircraftSkin* skins = housegen::AircraftSkins(a);
    for (int s = 0; skins && s < housegen::kSkinsPerAircraft; ++s) {
        // A copy with three colours replaced: type and span stay those of the aircraft, and the
        // table entry is not touched.
        housegen::AircraftDef painted = a;
        painted.camoLight = skins[s].camoLight;
        painted.camoDark = skins[s].camoDark;
        painted.underside = skins[s].underside;
        // A skin's folder lies beside the default "Textures" folder, under the aircraft's own, and
        // is filled by the same texture writer.
        const std::string folder = housegen::AircraftFolder(a) + "/" + skins[s].name;
        if (!steps.Do(folder, [&] {
                return pl::MakeDirs((stage + folder).c_str()) && housegen::WriteAircraftTextures(stage + folder, painted);
            }))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    cli::CommandLine cl(argc, argv, "housegen", kUsage);
    std::string outName;
    // Takes exactly one plain argument. Options that reach the loop and a second folder name are
    // both turned away as unknown.
    while (cl.Next()) {
        if (cl.IsOption())
            cl.Unknown();
        else if (outName.empty())
            outName = cl.Arg();
        else
            cl.Unknown();
    }
    // Comes before the test for a missing folder, so that asking for help does not end in a
    // complaint that no folder was given.
    if (cl.Stopped())
        return cl.Status();
    // The comma runs Fail for its message and then returns the status that the command line holds.
    if (outName.empty())
        return cl.Fail("no output folder given (housegen --help shows the usage)"), cl.Status();

    // Every step below writes into a staging folder, and OUTDIR gets the files only at Commit. A
    // return before that leaves the files already there as they were.
    cli::StagedFolder out;
    std::string error;
    if (!out.Begin(outName, &error)) {
        std::fprintf(stderr, "housegen: %s\n", error.c_str());
        return 1;
    }
    // Ends in a slash, so the relative paths of the constants can be appended as they are.
    const std::string stage = out.Path() + "/";
    Steps steps(outName);

    // Textures come before the scene: SaveScene searches this staged folder for them while the
    // house is built.
    const std::string houseTextures = housegen::kHouseTextures;
    if (!steps.Do(houseTextures, [&] {
            return pl::MakeDirs((stage + houseTextures).c_str()) &&
                   housegen::WriteHouseTextures(stage + houseTextures);
        }))
        return 1;
    if (!steps.Do(housegen::kHouseScene,
                  [&] { return SaveScene(stage + houseTextures, stage + housegen::kHouseScene, housegen::BuildHouse); }))
        return 1;
    // By the layout in the usage text, this file's folder is a parent of the texture folder made
    // above, so this step has to stay behind that one.
    if (!steps.Do(housegen::kHouseWorld, [&] { return housegen::WriteHouseWorldFile(stage + housegen::kHouseWorld); }))
        return 1;
    // The same writer with a title of its own; no second scene is built for it.
    if (!steps.Do(housegen::kTestHouseWorld, [&] {
            return housegen::WriteHouseWorldFile(stage + housegen::kTestHouseWorld, "Test house");
        }))
        return 1;
    if (!steps.Do(housegen::kHouseMapMasks, [&] { return housegen::WriteHouseMaps(stage); }))
        return 1;
    const std::string objects = housegen::kObjectFolder;
    if (!steps.Do(housegen::kStoolScene, [&] {
            return pl::MakeDirs((stage + objects).c_str()) &&
                   SaveScene(stage + objects, stage + housegen::kStoolScene, housegen::BuildStool);
        }))
        return 1;
    // One row per catalogue scene: the folder to make, which is also where its textures are
    // searched, the file to write and the function that fills the world.
    struct CatalogScene {
        const char* folder;
        const char* scene;
        void (*build)(EkWorld*, GtTextureGroup*);
    };
    const CatalogScene catalogScenes[] = {{housegen::kStaticFolder, housegen::kStaticScene, housegen::BuildFurniture},
                                          {housegen::kDynamicFolder, housegen::kDynamicScene, housegen::BuildThings},
                                          {housegen::kUnitObjectFolder, housegen::kMarkerScene, housegen::BuildMarkers}};
    for (const CatalogScene& c : catalogScenes)
        if (!steps.Do(c.scene, [&] {
                return pl::MakeDirs((stage + c.folder).c_str()) && SaveScene(stage + c.folder, stage + c.scene, c.build);
            }))
            return 1;
    // Runs after the loop, which has made the static, dynamic and unit folders.
    if (!steps.Do(housegen::kUnitObjectFolder, [&] { return housegen::WriteCatalogFiles(stage); }))
        return 1;
    if (!steps.Do(housegen::kLevelFolder, [&] { return housegen::WriteMissionFiles(stage); }))
        return 1;
    // The shards use no texture; their folder is handed over only because SaveScene wants a search
    // path.
    if (!steps.Do(housegen::kShardsScene, [&] {
            return pl::MakeDirs((stage + housegen::kShardsFolder).c_str()) &&
                   SaveScene(stage + housegen::kShardsFolder, stage + housegen::kShardsScene, housegen::BuildShards);
        }))
        return 1;

    // For each aircraft the order is skin, model, then catalogue file and further skins. The model
    // needs the skin on disk, as its textures are looked up there.
    for (int i = 0; i < housegen::kAircraftCount; ++i) {
        const housegen::AircraftDef& a = housegen::kAircraft[i];
        const std::string folder = housegen::AircraftFolder(a);
        const std::string skin = folder + "/Textures";
        if (!steps.Do(skin, [&] {
                return pl::MakeDirs((stage + skin).c_str()) && housegen::WriteAircraftTextures(stage + skin, a);
            }))
            return 1;
        const std::string scene = folder + "/" + a.type + ".ekf";
        if (!steps.Do(scene, [&] {
                // SaveScene calls a builder with world and group only, so the lambda adds the
                // aircraft. Holding it by reference is enough, because the call ends before the
                // loop moves on.
                return SaveScene(stage + skin, stage + scene,
                                 [&a](EkWorld* w, GtTextureGroup* g) { housegen::BuildAircraft(w, g, a); });
            }))
            return 1;
        // Its steps print their own error lines, so nothing more is said here.
        if (!WriteCatalogAndSkins(steps, stage, a))
            return 1;
    }
    {
        // The twin-engined test aircraft: textures and model only, no type
        // of the game flies it.
        const housegen::AircraftDef& a = housegen::kTwinAircraft;
        const std::string skin = housegen::AircraftFolder(a) + "/Textures";
        // For the twin this gives Graphics/Models/AcTwinTest/AcTwinTest.ekf, going by the layout
        // in the usage text.
        const std::string scene = housegen::AircraftFolder(a) + "/" + a.type + ".ekf";
        if (!steps.Do(skin, [&] {
                return pl::MakeDirs((stage + skin).c_str()) && housegen::WriteAircraftTextures(stage + skin, a);
            }))
            return 1;
        if (!steps.Do(scene, [&] {
                return SaveScene(stage + skin, stage + scene,
                                 [&a](EkWorld* w, GtTextureGroup* g) { housegen::BuildTwinAircraft(w, g, a); });
            }))
            return 1;
    }
    const std::string baseTextures = housegen::kGroundBaseTextures;
    // Folder, textures and scene form one step: the chain stops at the first failure, and the
    // error line names the scene whichever of them failed.
    if (!steps.Do(housegen::kGroundBaseScene, [&] {
            return pl::MakeDirs((stage + baseTextures).c_str()) &&
                   housegen::WriteGroundBaseTextures(stage + baseTextures) &&
                   SaveScene(stage + baseTextures, stage + housegen::kGroundBaseScene, housegen::BuildGroundBase);
        }))
        return 1;
    const std::string effects = housegen::kEffectTextures;
    if (!steps.Do(effects, [&] {
            return pl::MakeDirs((stage + effects).c_str()) && housegen::WriteEffectTextures(stage + effects);
        }))
        return 1;
    for (int i = 0; i < housegen::kPickupCount; ++i) {
        const housegen::PickupDef& p = housegen::kPickups[i];
        const std::string folder = housegen::PickupFolder(p);
        const std::string scene = folder + "/" + p.type + ".ekf";
        if (!steps.Do(scene, [&] {
                // Making the "Textures" folder also makes the pickup's own folder above it, where
                // the scene is saved.
                return pl::MakeDirs((stage + folder + "/Textures").c_str()) &&
                       SaveScene(stage + folder + "/Textures", stage + scene,
                                 [&p](EkWorld* w, GtTextureGroup* g) { housegen::BuildPickup(w, g, p); });
            }))
            return 1;
    }
    // Reached only when every step has worked. A failure here is printed directly, since Commit
    // gives its reason in the error string and not through errno or the log.
    if (!out.Commit(&error)) {
        std::fprintf(stderr, "housegen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
