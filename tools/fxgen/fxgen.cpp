// fxgen: builds the effect content of the demo data: the effect textures,
// the explosion frames and the effect objects, in the layout of the game's
// data.
#include "FxObjects.h"
#include "FxPictures.h"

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
#include <functional>
#include <string>

namespace {

// Runs the build as a chain of steps, all writing into a staging folder: the textures, the
// explosion frames, then one scene file for each entry of a table. Each step runs only if those
// before it succeeded, and the first failure prints one line and ends the run with status 1. The
// staged output is committed only after the last step has worked.
const char kUsage[] =
    "usage: fxgen OUTDIR\n"
    "\n"
    "Builds the effect content into OUTDIR (created when missing), laid out as\n"
    "the game's data:\n"
    "  Graphics/Effects/Textures/    smoke, black smoke, flame, fire, light map,\n"
    "                                bubble, atomic flash and cloud, water ripple\n"
    "  Graphics/Effects/Explosions/  expl1_1..expl3_6 and uwexpl1_1..uwexpl1_6,\n"
    "                                the frames of the animated explosions\n"
    "  Graphics/Effects/Objects/     Abomb/abomb.ekf (shockwave),\n"
    "                                Debris/debris.ekf (debris_1, debris_2),\n"
    "                                Ricochet/Ricochet.ekf (ricochet_1, splash_1)\n"
    "The files appear together when all are written; on failure none is, and\n"
    "files already in OUTDIR are left as they were.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

using Build = void (*)(EkWorld*, GtTextureGroup*);

// Each call sets up its own texture bank, group and root, so no scene inherits nodes or textures
// from the one before. Only a return of exactly 1 from the save counts as success.
bool SaveScene(const std::string& scene, Build build)
{
    // Locals are destroyed in reverse order: the root goes first, then the group, then the bank
    // the group points to. Keep this order of declaration.
    GtTextureBank bank;
    GtTextureGroup group(&bank);
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    build(world, &group);
    return world->SaveSceneEkf(scene.c_str(), 0) == 1;
}

// One step: what it makes (for the error line) and whether it worked.
bool Step(const std::string& out, const std::string& what, const std::function<bool()>& run)
{
    cli::LogCollector log;
    // Cleared so that a value left by an earlier call is not reported as this step's reason.
    errno = 0;
    if (run())
        return true;
    // Copied at once, since the calls below may change errno.
    const int why = errno;
    const std::string line = log.First();
    std::fprintf(stderr, "fxgen: %s/%s: cannot be written (%s)\n", out.c_str(), what.c_str(),
                 cli::SystemReason(why, line.empty() ? "unknown reason" : line.c_str()).c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    cli::CommandLine cl(argc, argv, "fxgen", kUsage);
    std::string outName;
    while (cl.Next()) {
        // Takes one folder name: with "fxgen a b", a becomes outName and b is refused.
        if (cl.IsOption() || !outName.empty())
            cl.Unknown();
        else
            outName = cl.Arg();
    }
    if (cl.Stopped())
        return cl.Status();
    // The comma discards what Fail returns; the exit code comes from Status, read after it.
    if (outName.empty())
        return cl.Fail("no output folder given (fxgen --help shows the usage)"), cl.Status();

    cli::StagedFolder out;
    std::string error;
    if (!out.Begin(outName, &error)) {
        std::fprintf(stderr, "fxgen: %s\n", error.c_str());
        return 1;
    }
    const std::string stage = out.Path() + "/";
    const std::string textures = fxgen::kTextureFolder, frames = fxgen::kExplosionFolder;
    struct Scene {
        const char* folder;
        const char* file;
        Build build;
    };
    // The file entry is appended straight to the stage path, so it must include its folder; the
    // folder entry serves only to create the directories.
    const Scene scenes[] = {
        {fxgen::kAbombFolder, fxgen::kAbombScene, fxgen::BuildAbomb},
        {fxgen::kDebrisFolder, fxgen::kDebrisScene, fxgen::BuildDebris},
        {fxgen::kRicochetFolder, fxgen::kRicochetScene, fxgen::BuildRicochet},
    };
    bool ok = Step(outName, textures, [&] {
        return pl::MakeDirs((stage + textures).c_str()) && fxgen::WriteTextures(stage + textures);
    });
    ok = ok && Step(outName, frames, [&] {
        return pl::MakeDirs((stage + frames).c_str()) && fxgen::WriteExplosionFrames(stage + frames);
    });
    // After a failure the loop still visits the remaining scenes, but the short circuit keeps
    // their steps from running.
    for (const Scene& s : scenes)
        ok = ok && Step(outName, s.file, [&] {
            return pl::MakeDirs((stage + s.folder).c_str()) && SaveScene(stage + s.file, s.build);
        });
    if (!ok)
        return 1;
    if (!out.Commit(&error)) {
        std::fprintf(stderr, "fxgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
