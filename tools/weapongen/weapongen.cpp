// weapongen: builds the weapon content (shot and weapon models, beam and arc
// segments, the empty case, crosshairs and spark textures) into a folder
// laid out as the game's data.
#include "WeaponArt.h"

#include "platform/cli/CommandLine.h"
#include "platform/cli/LogCollector.h"
#include "platform/cli/StagedFile.h"
#include "platform/cli/StagedFolder.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

const char kUsage[] =
    "usage: weapongen OUTDIR\n"
    "\n"
    "Builds the weapon content into OUTDIR (created when missing; other files in\n"
    "it are left alone), laid out as the game's data:\n"
    "  Graphics/Models/WpMgun/WpMgun.ekf              the tracer\n"
    "  Graphics/Models/WpRocket/WpRocket.ekf          rockets of five levels\n"
    "  Graphics/Models/WpCannon/WpCannon.ekf          the shell\n"
    "  Graphics/Models/WpHMissile/WpHMissile.ekf      the homing missile\n"
    "  Graphics/Models/WpBomb/wpbomb.ekf              bombs of five levels\n"
    "  Graphics/Models/WpABomb/wpabomb.ekf            the atomic bomb\n"
    "  Graphics/Models/WpParaMine/wpparamine.ekf      the parachute mine\n"
    "  Graphics/Models/WpParticleBeam/                the beam pod and segments\n"
    "  Graphics/Models/WpTeslaCoil/                   the coil and its arcs\n"
    "  Graphics/Effects/Objects/Emptycases/Emptycase.ekf  the empty case\n"
    "  Graphics/Ingame/HUD/{MG,RO,BO}sight.gti        the crosshairs\n"
    "  Graphics/Effects/Textures/vo_spark.gti, vo_particlesparks.gti\n"
    "The files appear together when all are written; on failure none is.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

} // namespace

// Everything is built in a staging folder and only Commit puts it in place. Each error path
// returns before a successful Commit.
int main(int argc, char** argv)
{
    cli::CommandLine cl(argc, argv, "weapongen", kUsage);
    std::string outName;
    while (cl.Next()) {
        if (cl.IsOption())
            cl.Unknown();
        else if (outName.empty())
            outName = cl.Arg();
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    if (outName.empty())
        return cl.Fail("no output folder given (weapongen --help shows the usage)"), cl.Status();

    cli::StagedFolder out;
    std::string error;
    if (!out.Begin(outName, &error)) {
        std::fprintf(stderr, "weapongen: %s\n", error.c_str());
        return 1;
    }
    // In place before the writers run, so the first line they log can explain a failure.
    cli::LogCollector log;
    // Cleared so that an error left by earlier calls is not taken for the cause.
    errno = 0;
    std::string failed;
    // The added slash is needed because the writers join their relative paths directly to this
    // string.
    if (!weapongen::WriteAll(out.Path() + "/", &failed)) {
        // Copied at once, since the string and log calls that follow may change errno.
        const int why = errno;
        const std::string line = log.First();
        // Shows the folder the user named, not the staging path, and falls back on the log line
        // for a reason.
        std::fprintf(stderr, "weapongen: %s/%s: cannot be written (%s)\n", outName.c_str(), failed.c_str(),
                     cli::SystemReason(why, line.empty() ? "unknown reason" : line.c_str()).c_str());
        return 1;
    }
    if (!out.Commit(&error)) {
        std::fprintf(stderr, "weapongen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
