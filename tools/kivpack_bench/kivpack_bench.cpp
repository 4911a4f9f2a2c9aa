// Reads a 64 MiB archive of stored and run-length files through KpFile and
// compares the rate with plain fread of the same bytes as loose files.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "platform/cli/StagedFile.h"

#include "kivpack/KpFile.h"
#include "kivpack/KpPackage.h"
#include "kivpack/KpWriter.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Generates one set of files and stores it twice, loose and in a package, then times seven rounds
// of reading each copy through the same buffer and prints the best rates. Relative names depend on
// the data root, so the scratch folder is set as root before anything is written. Both read loops
// sum sampled bytes, and the exit status rests on those sums agreeing, not on the speed.
const char kUsage[] =
    "usage: kivpack_bench [--mib N]\n"
    "\n"
    "Writes N MiB of files of three kinds (noise, long runs, text-like) as loose\n"
    "files and as one package into a temporary folder under $TMPDIR or /tmp\n"
    "(removed afterwards), then compares reading them through the package with\n"
    "plain reads of the loose files.\n"
    "  --mib N       MiB of files, 1 to 1024 (default 64)\n"
    "  -h, --help    this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

// A quarter MiB, so a whole number of MiB always divides evenly: 64 MiB makes 256 files.
const size_t kFileSize = 256 * 1024;

// Three kinds of content: noise (stored), long runs, and text-like data with
// short runs between literals (many small records to decode).
std::vector<uint8_t> Content(int index, uint32_t* seed)
{
    // The state lives with the caller, so successive files differ, while the fixed start in main
    // repeats the sequence on the next run. Byte values come from the top eight bits, because the
    // low bits of such a generator repeat quickly.
    auto next = [seed] { return *seed = *seed * 1103515245u + 12345u; };
    std::vector<uint8_t> data;
    data.reserve(kFileSize);
    while (data.size() < kFileSize) {
        switch (index % 3) {
        case 0:
            data.push_back(static_cast<uint8_t>(next() >> 24));
            break;
        case 1:
            data.insert(data.end(), 200 + next() % 3000, static_cast<uint8_t>(next() >> 24));
            break;
        default:
            // Zero to 59 letters, then 12 to 51 spaces: even a pass without letters grows the
            // data, so the loop ends.
            for (int k = next() % 60; k > 0; --k)
                data.push_back(static_cast<uint8_t>('a' + (next() >> 24) % 26));
            data.insert(data.end(), 12 + next() % 40, ' ');
            break;
        }
    }
    // The last run may overshoot; the cut to the exact size keeps the computed total true.
    data.resize(kFileSize);
    return data;
}

double Seconds(int64_t ticks) { return static_cast<double>(ticks) / pl::PerfFrequency(); }

} // namespace

// Returns the exit status, so main can report and leave in one statement.
static int Fail(const std::string& what)
{
    fprintf(stderr, "kivpack_bench: %s\n", what.c_str());
    return 1;
}

int main(int argc, char** argv)
{
    int mib = 64;
    cli::CommandLine cl(argc, argv, "kivpack_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--mib"))
            cl.Int(&mib, 1, 1024);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
    std::string folder;
    // Cleared so that an error left by an earlier call is not reported as the reason.
    errno = 0;
    if (!pl::MakeTempFolder(tmpDir.c_str(), "kivpack_bench_", &folder))
        return Fail(tmpDir + ": no temporary folder can be made there (" +
                    cli::SystemReason(errno, "unknown reason") + ")");
    // Every relative name below lands in the scratch folder, which goes
    // however the run ends.
    folder = pl::AbsolutePath(folder.c_str());
    pl::SetDataRoot(folder);
    // The destructor removes the folder on every return from here on, the failing ones included.
    struct Remove {
        std::string path;
        ~Remove() { pl::RemoveTree(path.c_str()); }
    } removeFolder{folder};
    const int files = static_cast<int>(static_cast<size_t>(mib) * 1024 * 1024 / kFileSize);
    KpWriter writer;
    uint32_t seed = 1;
    std::vector<std::string> names;
    for (int i = 0; i < files; ++i) {
        std::vector<uint8_t> data = Content(i, &seed);
        // Spreads the files over eight folders: file 9 becomes set1\file9.bin. The loose copy has
        // the same name below loose.
        std::string name = "set" + std::to_string(i % 8) + "\\file" + std::to_string(i) + ".bin";
        names.push_back(name);
        if (!writer.AddFile(name.c_str(), data.data(), data.size(), KpEncoding::Auto))
            return Fail(writer.GetError());
        errno = 0;
        pl::MakeDirs(("loose\\set" + std::to_string(i % 8)).c_str());
        FILE* f = pl::FOpen(("loose\\" + name).c_str(), "wb");
        bool ok = f && fwrite(data.data(), 1, data.size(), f) == data.size();
        // Saved before fclose, which may change errno.
        const int why = errno;
        if (f)
            ok = fclose(f) == 0 && ok;
        if (!ok)
            return Fail(folder + "/loose: cannot be written (" + cli::SystemReason(why ? why : errno, "write error") + ")");
    }
    errno = 0;
    if (!writer.Write("bench.kp"))
        return Fail(folder + "/bench.kp: cannot be written (" + cli::SystemReason(errno, writer.GetError().c_str()) + ")");

    std::vector<char> buffer(64 * 1024);
    const double total = static_cast<double>(files) * kFileSize / (1024.0 * 1024.0);
    double bestPlain = 1e9, bestPack = 1e9;
    KpPackage* chain = new KpPackage("bench.kp", nullptr);
    size_t checksumPlain = 0, checksumPack = 0;
    // The quickest of seven rounds counts, which drops rounds slowed by other work or by a cold
    // file cache.
    for (int round = 0; round < 7; ++round) {
        int64_t t0 = pl::PerfCounter();
        for (const std::string& name : names) {
            FILE* f = pl::FOpen(("loose\\" + name).c_str(), "rb");
            size_t n;
            // Only the last byte of each chunk is added, which costs little beside the read. Both
            // loops must therefore ask for the same chunk size, or they would sample different
            // bytes.
            while (f && (n = fread(buffer.data(), 1, buffer.size(), f)) > 0)
                checksumPlain += static_cast<unsigned char>(buffer[n - 1]);
            if (f)
                fclose(f);
        }
        int64_t t1 = pl::PerfCounter();
        for (const std::string& name : names) {
            // Opening and closing fall inside the timed span, as they do for the loose files.
            KpFile f(name.c_str(), chain, KPFILE_PACKAGES);
            unsigned n;
            while ((n = f.Read(buffer.data(), 1, static_cast<unsigned>(buffer.size()))) > 0)
                checksumPack += static_cast<unsigned char>(buffer[n - 1]);
        }
        int64_t t2 = pl::PerfCounter();
        bestPlain = std::min(bestPlain, Seconds(t1 - t0));
        bestPack = std::min(bestPack, Seconds(t2 - t1));
    }
    // Comes after the last KpFile is gone, since each was given this pointer.
    delete chain;
    FILE* f = pl::FOpen("bench.kp", "rb");
    if (!f)
        return Fail(folder + "/bench.kp: cannot be read back");
    fseek(f, 0, SEEK_END);
    long archiveSize = ftell(f);
    fclose(f);

    printf("kivpack_bench: %d files, %.0f MiB unpacked, archive %.1f MiB\n", files, total,
           archiveSize / (1024.0 * 1024.0));
    printf("  plain fread  %8.1f MB/s\n", total / bestPlain);
    // The ratio compares times, so lower is better: 0.06 s against 0.05 s gives 1.20x and meets
    // the goal.
    printf("  KpFile       %8.1f MB/s  (%.2fx the plain read time; goal at most 1.50x: %s)\n", total / bestPack,
           bestPack / bestPlain, load.Verdict(bestPack / bestPlain <= 1.5));
    if (checksumPlain != checksumPack)
        printf("  MISMATCH: the package read other bytes\n");

    return checksumPlain == checksumPack ? 0 : 1;
}
