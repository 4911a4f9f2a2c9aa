// Feeds arbitrary bytes to the package reader: a package either opens or
// stays empty; an open one lists every folder (each listing ends within the
// package's own entries) and reads every file it lists to its end.
#include "FuzzInput.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpFileInfo.h"
#include "kivpack/KpPackage.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A listing of pattern; aborts when it runs longer than the package has
// entries (the fuzz target runs in an empty folder: nothing is on disk).
std::vector<std::string> List(KpPackage* package, const std::string& pattern, unsigned limit)
{
    std::vector<std::string> names;
    KpFileInfo info(package);
    for (info.FindFirst(pattern.c_str()); info.IsValid(); info.FindNext()) {
        if (names.size() > limit) {
            fprintf(stderr, "the listing of %s does not end\n", pattern.c_str());
            abort();
        }
        if (!info.IsSubDir())
            names.push_back(info.GetFilename());
    }
    return names;
}

void ReadWhole(const std::string& path, KpPackage* package)
{
    KpFile file(path.c_str(), package, KPFILE_PACKAGES);
    if (!file.IsValid())
        return;
    const unsigned size = file.GetSize();
    char buffer[4096];
    unsigned total = 0, n;
    while ((n = file.Read(buffer, 1, sizeof buffer)) > 0)
        total += n;
    if (total != size) {
        fprintf(stderr, "%s: read %u of %u bytes\n", path.c_str(), total, size);
        abort();
    }
    file.Seek(0, 0);
    while (file.GetString(buffer, sizeof buffer))
        ;
    file.Seek(-3, 1);
    file.Seek(5, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".kp");
    if (path.empty())
        return 0;
    KpPackage* package = new KpPackage(path.c_str(), nullptr);
    if (package->IsOpen()) {
        const unsigned dirs = package->GetNoDirs();
        unsigned files = 0;
        for (unsigned i = 0; i < dirs; ++i)
            files += package->GetDirectory(nullptr)[i].size;
        const unsigned limit = files + dirs + 16;
        for (unsigned i = 0; i < dirs && i < 64; ++i) {
            const std::string dir = package->GetDirectory(nullptr)[i].name;
            const std::string prefix = dir.empty() ? std::string() : dir + "\\";
            for (const std::string& name : List(package, prefix + "*.*", limit))
                ReadWhole(prefix + name, package);
            List(package, prefix + "*", limit);
        }
    }
    package->Destroy();
    return 0;
}
