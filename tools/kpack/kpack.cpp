// kpack: builds, lists and unpacks package archives ("*.kp").
//   kpack create <archive.kp> <folder> [--store|--rle|--auto]
//   kpack list <archive.kp>
//   kpack extract <archive.kp> <dest>

#include "kivpack/KpFile.h"
#include "kivpack/KpPackage.h"
#include "kivpack/KpWriter.h"
#include "platform/sys/Path.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    fprintf(stderr, "usage: kpack create <archive.kp> <folder> [--store|--rle|--auto]\n"
                    "       kpack list <archive.kp>\n"
                    "       kpack extract <archive.kp> <dest>\n");
    return 2;
}

int Create(const char* archive, const char* folder, const char* option)
{
    KpEncoding encoding = KpEncoding::Auto;
    if (option) {
        if (!strcmp(option, "--store"))
            encoding = KpEncoding::Store;
        else if (!strcmp(option, "--rle"))
            encoding = KpEncoding::RunLength;
        else if (strcmp(option, "--auto"))
            return Usage();
    }
    KpWriter writer;
    if (!writer.AddFolder(folder, encoding) || !writer.Write(archive)) {
        fprintf(stderr, "kpack: %s\n", writer.GetError().c_str());
        return 1;
    }
    printf("%s: %zu files\n", archive, writer.GetFileCount());
    return 0;
}

std::string Join(const char* directory, const char* name)
{
    return *directory ? std::string(directory) + "\\" + name : std::string(name);
}

// Calls visit(directory entry, file entry) for every file, in table order.
template <typename Visit> void ForEachFile(KpPackage& package, Visit visit)
{
    KpHashEntry* dirs = package.GetDirectory(nullptr);
    for (unsigned d = 0; d < package.GetNoDirs(); ++d)
        for (uint32_t f = 0; f < dirs[d].size; ++f)
            visit(dirs[d], dirs[d].first[f]);
}

bool OpenPackage(KpPackage& package, const char* archive)
{
    if (package.IsOpen())
        return true;
    fprintf(stderr, "kpack: %s: not a readable package\n", archive);
    return false;
}

int List(const char* archive)
{
    KpPackage package(archive, nullptr);
    if (!OpenPackage(package, archive))
        return 1;
    KpHashEntry* dirs = package.GetDirectory(nullptr);
    for (unsigned d = 0; d < package.GetNoDirs(); ++d)
        printf("dir   %10s %10s  %s\\\n", "-", "-", dirs[d].name);
    ForEachFile(package, [](const KpHashEntry& dir, const KpHashEntry& file) {
        bool rle = file.flags & KP_ENTRY_COMPRESSED;
        unsigned size = rle ? file.unpackedSize : file.size;
        printf("%s %10u %10u  %s\n", rle ? "rle  " : "store", size, file.size,
               Join(dir.name, file.name).c_str());
    });
    return 0;
}

// Only plain relative names are written out: nothing absolute, no "..".
bool SafeName(const std::string& path)
{
    if (path.empty() || path[0] == '\\' || path[0] == '/' || path.find(':') != std::string::npos)
        return false;
    size_t pos = 0;
    for (;;) {
        size_t sep = path.find_first_of("\\/", pos);
        size_t length = sep == std::string::npos ? std::string::npos : sep - pos;
        std::string part = path.substr(pos, length);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (sep == std::string::npos)
            return true;
        pos = sep + 1;
    }
}

int Extract(const char* archive, const char* dest)
{
    KpPackage package(archive, nullptr);
    if (!OpenPackage(package, archive))
        return 1;
    if (!pl::MakeDirs(dest)) {
        fprintf(stderr, "kpack: %s: cannot create\n", dest);
        return 1;
    }
    int failures = 0, written = 0;
    KpHashEntry* dirs = package.GetDirectory(nullptr);
    for (unsigned d = 0; d < package.GetNoDirs(); ++d) {
        if (*dirs[d].name && SafeName(dirs[d].name))
            pl::MakeDirs((std::string(dest) + "/" + dirs[d].name).c_str());
    }
    ForEachFile(package, [&](const KpHashEntry& dir, const KpHashEntry& file) {
        std::string inside = Join(dir.name, file.name);
        if (!SafeName(inside) || strchr(file.name, '\\') || strchr(file.name, '/')) {
            fprintf(stderr, "kpack: %s: unsafe name, skipped\n", inside.c_str());
            ++failures;
            return;
        }
        // Its folder was made above with every directory of the package.
        std::string target = std::string(dest) + "/" + inside;
        KpFile in(inside.c_str(), &package, KPFILE_PACKAGES);
        FILE* out = in.IsValid() ? pl::FOpen(target.c_str(), "wb") : nullptr;
        bool ok = out != nullptr;
        char chunk[65536];
        unsigned n;
        while (ok && (n = in.Read(chunk, 1, sizeof chunk)) > 0)
            ok = fwrite(chunk, 1, n, out) == n;
        if (out)
            ok = fclose(out) == 0 && ok;
        if (!ok) {
            fprintf(stderr, "kpack: %s: cannot be extracted\n", inside.c_str());
            ++failures;
        } else {
            ++written;
        }
    });
    printf("%s: %d files extracted\n", archive, written);
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && argc <= 5 && !strcmp(argv[1], "create"))
        return Create(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (argc == 3 && !strcmp(argv[1], "list"))
        return List(argv[2]);
    if (argc == 4 && !strcmp(argv[1], "extract"))
        return Extract(argv[2], argv[3]);
    return Usage();
}
