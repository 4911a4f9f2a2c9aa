// Times the demo house: loading its scene file through the package chain,
// baking its lights into the vertices (with and without shadow rays) and
// smoothing the baked colours, and writing it back.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "platform/cli/StagedFile.h"

#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/file/EkPackageList.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpPackage.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char kUsage[] =
    "usage: scene_bench [--runs N] [--package FILE]\n"
    "\n"
    "Times the demo house: loading its scene through the package, baking its\n"
    "lights into the vertices with and without shadow rays, smoothing the baked\n"
    "colours, and saving it (into a temporary folder under $TMPDIR or /tmp,\n"
    "removed afterwards).\n"
    "  --runs N         runs of each step, 1 to 10000 (default 10)\n"
    "  --package FILE   the package holding the house (default: the build's demo.kp)\n"
    "  -h, --help       this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

// Both paths use the backslash form, with the textures in a folder beside the scene file, so
// moving the scene means changing both.
const char* const kScene = "Game\\Worlds\\Dogfights\\df_1.ekf";
const char* const kTextures = "Game\\Worlds\\Dogfights\\Textures";

// Best and mean milliseconds of `runs` calls.
void Time(const char* what, int runs, const std::function<void()>& step)
{
    // Each run is clocked on its own, so the best figure can stand apart from the mean. A
    // difference of 25000 ticks at 10000000 ticks a second gives 2.5 ms. At least one run is
    // needed, since the minimum of an empty list is read below and the sum is divided by runs; the
    // command line accepts nothing under 1.
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const int64_t t0 = pl::PerfCounter();
        step();
        ms.push_back(double(pl::PerfCounter() - t0) * 1000.0 / double(pl::PerfFrequency()));
    }
    double sum = 0.0;
    for (double m : ms)
        sum += m;
    printf("%-34s best %9.3f ms   mean %9.3f ms   (%d runs)\n", what, *std::min_element(ms.begin(), ms.end()),
           sum / double(runs), runs);
}

// Members are set up in the order they are declared, so the root exists before the world is built
// on it, and the scene is loaded last. A failed load leaves scene null, which the caller has to
// check. The destructor deletes the scene while the root is still alive.
struct House {
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkLoadedScene* scene = nullptr;
    explicit House(GtTextureGroup* group) { scene = world->LoadScene(kScene, group, 0, nullptr); }
    ~House() { delete scene; }
};

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    std::string packagePath = VO_DATA_DIR "/demo.kp";
    cli::CommandLine cl(argc, argv, "scene_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--runs"))
            cl.Int(&runs, 1, 10000);
        else if (cl.Is("--package"))
            cl.Text(&packagePath);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    // Checked before the temporary folder is made, so a wrong path leaves nothing to clean up.
    if (!pl::IsFile(packagePath.c_str())) {
        fprintf(stderr, "scene_bench: %s: no such file (the build makes it with the demo content)\n",
                packagePath.c_str());
        return 1;
    }
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts the same as one that is not set.
    const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
    std::string folder;
    // Cleared so that an older failure is not reported as the reason for this one.
    errno = 0;
    if (!pl::MakeTempFolder(tmpDir.c_str(), "scene_bench_", &folder)) {
        fprintf(stderr, "scene_bench: %s: no temporary folder can be made there (%s)\n", tmpDir.c_str(),
                cli::SystemReason(errno, "unknown reason").c_str());
        return 1;
    }
    // The folder goes however the run ends.
    struct Remove {
        std::string path;
        // Runs on every return below, and after the bank, group and house are gone, because those
        // are declared later in main.
        ~Remove() { pl::RemoveTree(path.c_str()); }
    } removeFolder{folder};
    KpPackage* package = new KpPackage(packagePath.c_str(), nullptr);
    if (!package->IsOpen()) {
        fprintf(stderr, "scene_bench: %s: not a readable package\n", packagePath.c_str());
        KpPackage::Destroy(package);
        return 1;
    }
    EkSetPackageList(package);
    GtTextureBank bank;
    GtTextureGroup group(&bank);
    group.AddSearchPath("%s", kTextures);

    {
        // Proves once that the scene loads, since the timed load below does not look at its
        // result. The block ends this house before any timing starts.
        House probe(&group);
        if (!probe.scene) {
            fprintf(stderr, "scene_bench: %s does not load\n", kScene);
            return 1;
        }
        int objects = 0, polygons = 0, rooms = 0;
        for (EkObject* o = probe.scene->GetNextObject(nullptr); o; o = probe.scene->GetNextObject(o)) {
            ++objects;
            // An object without a mesh still counts as an object but adds no polygons.
            polygons += o->GetMesh() ? o->GetMesh()->GetNbPolygons() : 0;
        }
        for (EkRoom* r = probe.scene->GetNextRoom(nullptr); r; r = probe.scene->GetNextRoom(r))
            ++rooms;
        printf("%s: %d rooms, %d objects, %d polygons\n", kScene, rooms, objects, polygons);
    }

    // The house lives only inside the step, so each time covers building the root and world and
    // tearing everything down, besides the load itself.
    Time("load (scene file, textures)", runs, [&] { House h(&group); });
    // One house serves all the steps that follow, with nothing reloaded in between, so smoothing
    // starts from the colours left by the bake without shadows.
    House house(&group);
    Time("bake lights with shadow rays", runs, [&] { house.world->VertexPaint(true); });
    Time("bake lights without shadows", runs, [&] { house.world->VertexPaint(false); });
    Time("smooth baked colours", runs, [&] {
        // SmoothAll names every room on stdout; keep the report readable.
        fflush(stdout);
        // A copy of the real stdout is kept so it can be put back after each run. The switching
        // happens inside the timed step and is part of its figure.
        const int saved = dup(1);
        const int sink = open("/dev/null", O_WRONLY);
        // If the null device cannot be opened, smoothing still runs and its room names simply
        // appear in the report.
        if (sink >= 0) {
            dup2(sink, 1);
            close(sink);
        }
        house.world->SmoothAll();
        // Text still in the stdio buffer must go out while descriptor 1 leads to the null device;
        // flushed after the restore, it would land in the report.
        fflush(stdout);
        if (saved >= 0) {
            dup2(saved, 1);
            close(saved);
        }
    });
    const std::string saved = folder + "/df_1.ekf";
    errno = 0;
    // This first save is not timed. It shows that the file can be written, because the timed
    // saves, which write over the same file, ignore their results.
    if (house.world->SaveSceneEkf(saved.c_str(), 0) != 1) {
        fprintf(stderr, "scene_bench: %s: cannot be written (%s)\n", saved.c_str(),
                cli::SystemReason(errno, "write error").c_str());
        EkSetPackageList(nullptr);
        KpPackage::Destroy(package);
        return 1;
    }
    Time("save", runs, [&] { house.world->SaveSceneEkf(saved.c_str(), 0); });

    // The list is cleared first, so it never points at a destroyed package.
    EkSetPackageList(nullptr);
    KpPackage::Destroy(package);
    return 0;
}
