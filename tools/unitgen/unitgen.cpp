// unitgen: builds the ground units of the demo content through the
// engine's own classes and writes them with the scene writer: the two
// tanks, the anti-aircraft gun and the gun emplacement (scenes, skins and
// shadows) and the muzzle flames their guns show, in the layout of the
// game's data.
#include "Units.h"
#include "UnitObject.h"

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

const char kUsage[] =
    "usage: unitgen OUTDIR\n"
    "\n"
    "Builds the ground units of the demo content into OUTDIR (created when\n"
    "missing), laid out as the game's data:\n"
    "  Graphics/Models/<type>/<type>.ekf   GuTiger, GuChurchill, GuM20AA and\n"
    "  Graphics/Models/<type>/Textures/    GuGunEmplacement with their skins\n"
    "                                      and shadows\n"
    "  Game/Objects/Units/<type>.object    their house editor catalogue files\n"
    "  Graphics/Effects/Objects/Muzzleflames/Muzzleflames.ekf  the flash of\n"
    "                                      a gun's muzzle\n"
    "The files appear together when all are written; on failure none is, and\n"
    "files already in OUTDIR are left as they were.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

// One step of the build: what it makes (for the error line) and whether it
// worked.
template <typename Run> bool Step(const std::string& out, const std::string& what, Run run)
{
    cli::LogCollector log;
    errno = 0;
    if (run())
        return true;
    const int why = errno;
    const std::string line = log.First();
    std::fprintf(stderr, "unitgen: %s/%s: cannot be written (%s)\n", out.c_str(), what.c_str(),
                 cli::SystemReason(why, line.empty() ? "unknown reason" : line.c_str()).c_str());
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
    return world->SaveSceneEkf(scene.c_str(), 0) == 1;
}

} // namespace

int main(int argc, char** argv)
{
    cli::CommandLine cl(argc, argv, "unitgen", kUsage);
    std::string outName;
    while (cl.Next()) {
        if (cl.IsOption() || !outName.empty())
            cl.Unknown();
        else
            outName = cl.Arg();
    }
    if (cl.Stopped())
        return cl.Status();
    if (outName.empty())
        return cl.Fail("no output folder given (unitgen --help shows the usage)"), cl.Status();

    cli::StagedFolder out;
    std::string error;
    if (!out.Begin(outName, &error)) {
        std::fprintf(stderr, "unitgen: %s\n", error.c_str());
        return 1;
    }
    const std::string stage = out.Path() + "/";

    for (int i = 0; i < unitgen::kUnitCount; ++i) {
        const unitgen::UnitDef& u = unitgen::kUnits[i];
        const std::string folder = unitgen::UnitFolder(u);
        const std::string skin = folder + "/Textures";
        if (!Step(outName, skin, [&] {
                return pl::MakeDirs((stage + skin).c_str()) && unitgen::WriteUnitTextures(stage + skin, u);
            }))
            return 1;
        const std::string scene = folder + "/" + u.type + ".ekf";
        if (!Step(outName, scene, [&] {
                return SaveScene(stage + skin, stage + scene,
                                 [&u](EkWorld* w, GtTextureGroup* g) { unitgen::BuildUnit(w, g, u); });
            }))
            return 1;
        // The house editor places it from its catalogue file.
        const std::string object = std::string(housegen::kUnitObjectFolder) + "/" + u.type + ".object";
        const std::string windowsFolder = "Graphics\\Models\\" + std::string(u.type);
        if (!Step(outName, object, [&] {
                return pl::MakeDirs((stage + housegen::kUnitObjectFolder).c_str()) &&
                       housegen::WriteUnitObject(stage + object, u.type + 2, windowsFolder + "\\Textures",
                                                 "thirdperson", windowsFolder + "\\" + u.type + ".ekf");
            }))
            return 1;
    }
    const std::string flames = unitgen::kMuzzleFolder;
    if (!Step(outName, unitgen::kMuzzleScene, [&] {
            return pl::MakeDirs((stage + flames).c_str()) &&
                   SaveScene(stage + flames, stage + unitgen::kMuzzleScene, unitgen::BuildMuzzleFlames);
        }))
        return 1;
    if (!out.Commit(&error)) {
        std::fprintf(stderr, "unitgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
