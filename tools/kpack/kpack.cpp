// kpack: builds, lists and unpacks package archives ("*.kp").
#include "platform/cli/CommandLine.h"
#include "platform/cli/LogCollector.h"
#include "platform/cli/StagedFile.h"

#include "kivpack/KpFile.h"
#include "kivpack/KpPackage.h"
#include "kivpack/KpWriter.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/Path.h"
#include "platform/sys/PlainPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Turns a folder tree into a package archive, prints an archive's table, or writes its files back
// to disk. main parses the command line and hands over to Create, List or Extract, whose result
// becomes the exit status. Create has a Packer walk the folder depth first and feed a KpWriter,
// then writes the archive to a staged path and commits it. List and Extract share OpenPackage and
// walk the package's directory table. Packing stops at the first error, while extraction counts a
// failed entry and goes on with the next.
const char kUsage[] =
    "usage: kpack create ARCHIVE.kp FOLDER [--store | --rle | --auto]\n"
    "       kpack list ARCHIVE.kp\n"
    "       kpack extract ARCHIVE.kp FOLDER\n"
    "\n"
    "create   packs every file and folder below FOLDER, named relative to it.\n"
    "         The archive is written under a temporary name beside ARCHIVE.kp and\n"
    "         takes its place only when complete; on failure ARCHIVE.kp is left as it\n"
    "         was. An archive inside FOLDER is never packed into itself.\n"
    "         Symbolic links are followed: a link to a file packs that file, a link\n"
    "         to a folder packs what the folder holds. A link that points nowhere,\n"
    "         or one that leads back into a folder being packed, is an error.\n"
    "           --store   every file as it is\n"
    "           --rle     every file as run-length records\n"
    "           --auto    run-length records where they are smaller (the default)\n"
    "list     prints the folders and files of the archive with their sizes.\n"
    "extract  writes every file of the archive below FOLDER (created when missing).\n"
    "         Each file is written under a temporary name and takes its place when\n"
    "         complete: a file that cannot be finished leaves nothing behind. Names\n"
    "         that would lead out of FOLDER are refused.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

void Error(const std::string& message) { std::fprintf(stderr, "kpack: %s\n", message.c_str()); }

// Reads errno at the moment of the call, so call it before anything else that may change errno,
// and set errno to 0 before the operation being reported.
std::string Reason(const char* fallback) { return cli::SystemReason(errno, fallback); }

// ---------------------------------------------------------------------------
// create

struct Packer {
    KpWriter writer;
    KpEncoding encoding = KpEncoding::Auto;
    // Canonical paths never packed: the archive (named, when it is met) and
    // its temporary (passed over quietly).
    std::map<std::string, bool> skip;
    // Canonical paths of the folders on the way down, to stop link loops.
    std::set<std::string> ancestors;
    std::string error;
    int folders = 0;

    // Keeps the message for Create to print and returns false, so that a caller can fail with a
    // single return statement.
    bool Fail(const std::string& message)
    {
        error = message;
        return false;
    }

    // Reads the whole file into memory before handing it to the writer, so the largest file sets
    // the memory needed.
    bool AddFile(const std::string& disk, const std::string& inside)
    {
        // Cleared so that a failed open cannot report a reason left over from an earlier call.
        errno = 0;
        FILE* f = pl::FOpen(disk.c_str(), "rb");
        if (!f)
            return Fail(disk + ": cannot be read (" + Reason("unknown reason") + ")");
        std::vector<unsigned char> data;
        unsigned char chunk[65536];
        size_t n;
        // fread returns 0 both at the end of the file and on an error; ferror tells the two apart
        // after the loop.
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            data.insert(data.end(), chunk, chunk + n);
        const bool failed = std::ferror(f) != 0;
        // Saved before fclose, which may overwrite errno.
        const int why = errno;
        std::fclose(f);
        if (failed)
            return Fail(disk + ": cannot be read (" + cli::SystemReason(why, "read error") + ")");
        // An empty file arrives here with size 0, and data.data() may then be null.
        if (!writer.AddFile(inside.c_str(), data.data(), data.size(), encoding))
            return Fail(writer.GetError());
        return true;
    }

    // Everything below the disk folder, named below `inside` ("" at the top).
    bool AddFolder(const std::string& disk, const std::string& inside)
    {
        // The canonical path makes a folder reached through a link compare equal to the same
        // folder reached directly.
        const std::string self = pl::CanonicalPath(disk.c_str());
        if (ancestors.count(self))
            return Fail(disk + ": a symbolic link leads back into a folder being packed");
        // Holds only the folders between the top and this one, since the entry is erased on the
        // way out. Two sibling links to one folder are therefore both packed, while a link to a
        // parent is refused. A failed return leaves the entry behind, which does no harm because
        // the whole walk ends there.
        ancestors.insert(self);
        std::vector<std::string> names;
        pl::FindFile find;
        for (bool ok = find.FindFirst((disk + "/*").c_str()); ok; ok = find.FindNext())
            if (std::strcmp(find.Name(), ".") != 0 && std::strcmp(find.Name(), "..") != 0)
                names.push_back(find.Name());
        // Only a folder without entries is recorded by itself; any other is named through the
        // paths of what it holds. The top folder has no name in the archive, so it is left out
        // even when empty.
        if (names.empty() && !inside.empty() && !writer.AddDirectory(inside.c_str()))
            return Fail(writer.GetError());
        for (const std::string& name : names) {
            const std::string path = disk + "/" + name;
            const std::string packed = inside.empty() ? name : inside + "\\" + name;
            // The archive separates folders with backslashes, so a disk file called "a\b" would be
            // stored as file "b" in folder "a".
            if (name.find('\\') != std::string::npos)
                return Fail(path + ": a backslash in a name would split it in the archive");
            const std::string canonical = pl::CanonicalPath(path.c_str());
            // An empty canonical path means that the entry could not be resolved; the link test
            // only picks the clearer message.
            if (canonical.empty())
                return Fail(path + (pl::IsSymbolicLink(path.c_str()) ? ": symbolic link that points nowhere"
                                                                     : ": cannot be read"));
            // Looked up by canonical path, so a link to the archive is passed over just as the
            // archive itself is.
            const auto skipped = skip.find(canonical);
            if (skipped != skip.end()) {
                if (skipped->second)
                    std::printf("kpack: %s is the archive being written; not packed into itself\n", path.c_str());
                continue;
            }
            bool ok;
            if (pl::IsDirectory(path.c_str())) {
                ++folders;
                // Recursion hands down both names: folder "b" inside "a" is read from "a/b" on
                // disk and packed as "a\b".
                ok = AddFolder(path, packed);
            } else if (pl::IsFile(path.c_str())) {
                ok = AddFile(path, packed);
            } else {
                ok = Fail(path + ": neither a file nor a folder");
            }
            // The first failure unwinds the whole walk, with the reason already in error.
            if (!ok)
                return false;
        }
        ancestors.erase(self);
        return true;
    }
};

int Create(const std::string& archive, const std::string& folder, KpEncoding encoding)
{
    if (!pl::IsDirectory(folder.c_str())) {
        Error(folder + (pl::FileExists(folder.c_str()) ? ": not a folder" : ": no such folder"));
        return 1;
    }
    cli::StagedFile out;
    std::string error;
    // Begun before the walk, because the staged path must be known when the skip list is filled.
    if (!out.Begin(archive, &error)) {
        Error(error);
        return 1;
    }
    Packer packer;
    packer.encoding = encoding;
    // The value is true for the archive and false for the staged file, which decides whether
    // skipping it prints a note. A path that does not resolve, such as an archive not made yet,
    // gets no entry.
    for (const std::string& path : {archive, out.Path()}) {
        const std::string canonical = pl::CanonicalPath(path.c_str());
        if (!canonical.empty())
            packer.skip[canonical] = path == archive;
    }
    if (!packer.AddFolder(folder, "")) {
        Error(packer.error);
        return 1;
    }
    {
        cli::LogCollector log;
        errno = 0;
        // Nothing is written to the staged path until the walk has succeeded, as the Packer only
        // collects entries in the writer.
        if (!packer.writer.Write(out.Path().c_str())) {
            const int why = errno;
            // With errno still 0 the system has given no reason, so the writer's own message is
            // shown instead.
            Error(archive + ": cannot be written (" + (why ? cli::SystemReason(why, "") : packer.writer.GetError()) +
                  ")");
            return 1;
        }
    }
    // The last step that can fail; every earlier return leaves without committing.
    if (!out.Commit(&error)) {
        Error(error);
        return 1;
    }
    std::printf("%s: %zu files\n", archive.c_str(), packer.writer.GetFileCount());
    return 0;
}

// ---------------------------------------------------------------------------
// list and extract

std::string Join(const char* directory, const char* name)
{
    // Joins with the archive's separator: "a\b" and "c.txt" give "a\b\c.txt", while an empty
    // directory name gives just "c.txt".
    return *directory ? std::string(directory) + "\\" + name : std::string(name);
}

// Calls visit(directory entry, file entry) for every file, in table order.
template <typename Visit> void ForEachFile(KpPackage& package, Visit visit)
{
    // A null name yields the start of the directory table, which is indexed up to GetNoDirs();
    // each entry points at its own run of file entries.
    KpHashEntry* dirs = package.GetDirectory(nullptr);
    for (unsigned d = 0; d < package.GetNoDirs(); ++d)
        for (uint32_t f = 0; f < dirs[d].size; ++f)
            visit(dirs[d], dirs[d].first[f]);
}

// Opens the archive; false after one line saying why it cannot be read.
bool OpenPackage(KpPackage*& package, const std::string& archive)
{
    if (!pl::FileExists(archive.c_str())) {
        Error(archive + ": no such file");
        return false;
    }
    if (pl::IsDirectory(archive.c_str())) {
        Error(archive + ": is a folder, not a package");
        return false;
    }
    // Must exist before the package is opened, since the reason for a failure is taken from its
    // first collected line.
    cli::LogCollector log;
    errno = 0;
    package = new KpPackage(archive.c_str(), nullptr);
    if (package->IsOpen())
        return true;
    // Saved before the delete, which may change errno.
    const int why = errno;
    delete package;
    package = nullptr;
    // The library's reason names the file itself: "KpPackage: <file>: why".
    std::string line = log.First();
    // Stripped so the archive name is not printed twice: "KpPackage: x.kp: not a package" becomes
    // "not a package", and the name is put back in front below.
    const std::string prefix = "KpPackage: " + archive + ": ";
    if (line.compare(0, prefix.size(), prefix) == 0)
        line = line.substr(prefix.size());
    // Three cases: no logged reason falls back to errno, a reason starting with the 13 characters
    // "not a package" stands by itself, and any other is put in brackets.
    if (line.empty())
        Error(archive + ": cannot be read (" + cli::SystemReason(why, "unknown reason") + ")");
    else if (line.compare(0, 13, "not a package") == 0)
        Error(archive + ": " + line);
    else
        Error(archive + ": not a readable package (" + line + ")");
    return false;
}

// Prints all folders first, then all files, each in table order.
int List(const std::string& archive)
{
    KpPackage* package = nullptr;
    if (!OpenPackage(package, archive))
        return 1;
    KpHashEntry* dirs = package->GetDirectory(nullptr);
    for (unsigned d = 0; d < package->GetNoDirs(); ++d)
        std::printf("dir   %10s %10s  %s\\\n", "-", "-", dirs[d].name);
    ForEachFile(*package, [](const KpHashEntry& dir, const KpHashEntry& file) {
        const bool rle = file.flags & KP_ENTRY_COMPRESSED;
        // The first number is the size after unpacking, the second the bytes held in the archive;
        // for a stored file they are the same.
        const unsigned size = rle ? file.unpackedSize : file.size;
        std::printf("%s %10u %10u  %s\n", rle ? "rle  " : "store", size, file.size, Join(dir.name, file.name).c_str());
    });
    delete package;
    return 0;
}

// Only plain relative names are written out: nothing absolute, no "..".
bool SafeName(const std::string& path) { return pl::IsPlainRelativePath(path.c_str()); }

// Writes one file of the package to target; false with the reason.
bool ExtractFile(KpPackage* package, const std::string& inside, const std::string& target, std::string* error)
{
    KpFile in(inside.c_str(), package, KPFILE_PACKAGES);
    if (!in.IsValid()) {
        *error = inside + ": cannot be read from the archive";
        return false;
    }
    cli::StagedFile out;
    // From here on each failure returns before Commit, so target is only replaced by a complete
    // file.
    if (!out.Begin(target, error))
        return false;
    errno = 0;
    FILE* f = pl::FOpen(out.Path().c_str(), "wb");
    if (!f) {
        *error = target + ": cannot be created (" + Reason("unknown reason") + ")";
        return false;
    }
    const unsigned expected = in.GetSize();
    unsigned total = 0;
    bool written = true;
    char chunk[65536];
    unsigned n;
    // Items of size 1 are asked for, so n counts bytes. The loop ends when nothing more can be
    // read, for whatever reason, or after a short write.
    while (written && (n = in.Read(chunk, 1, sizeof chunk)) > 0) {
        written = std::fwrite(chunk, 1, n, f) == n;
        total += n;
    }
    // Taken before fclose, which may overwrite the reason for the failed write.
    int why = written ? 0 : errno;
    // Buffered bytes may reach the disk only now, so a full disk can first show up here. An
    // earlier write error keeps its own reason.
    if (std::fclose(f) != 0 && written) {
        written = false;
        why = errno;
    }
    if (!written) {
        *error = target + ": cannot be written (" + cli::SystemReason(why, "write error") + ")";
        return false;
    }
    // Read gives no separate error here; a file that ends early is noticed only by comparing the
    // totals, and this must happen before Commit.
    if (total != expected) {
        *error = inside + ": damaged in the archive (" + std::to_string(total) + " of " +
                 std::to_string(expected) + " bytes could be read)";
        return false;
    }
    return out.Commit(error);
}

int Extract(const std::string& archive, const std::string& dest)
{
    KpPackage* package = nullptr;
    if (!OpenPackage(package, archive))
        return 1;
    errno = 0;
    // The package is opened first, so an unreadable archive does not leave a new, empty
    // destination folder.
    if (!pl::MakeDirs(dest.c_str())) {
        Error(dest + ": cannot be created (" + Reason("unknown reason") + ")");
        delete package;
        return 1;
    }
    int failures = 0, written = 0;
    // Maps an archive name to a disk path: with dest "out", "a\b.txt" becomes "out/a/b.txt". It
    // checks nothing, so names must pass SafeName before anything is created from them.
    auto folderOf = [&dest](const std::string& inside) {
        std::string path = dest + "/" + inside;
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return path;
    };
    KpHashEntry* dirs = package->GetDirectory(nullptr);
    for (unsigned d = 0; d < package->GetNoDirs(); ++d) {
        // The directory with the empty name is the top of the archive, which is dest itself and
        // already exists.
        if (!*dirs[d].name)
            continue;
        // Reset on every round, so that a failure does not show the reason of an earlier folder.
        errno = 0;
        if (!SafeName(dirs[d].name)) {
            Error(std::string(dirs[d].name) + ": a folder name that leads out of " + dest + "; refused");
            ++failures;
        } else if (!pl::MakeDirs(folderOf(dirs[d].name).c_str())) {
            Error(folderOf(dirs[d].name) + ": cannot be created (" + Reason("unknown reason") + ")");
            ++failures;
        }
    }
    ForEachFile(*package, [&](const KpHashEntry& dir, const KpHashEntry& file) {
        // Its failure was counted in the folder loop; the files are dropped without a further
        // message.
        if (*dir.name && !SafeName(dir.name))
            return; // refused with its folder
        const std::string inside = Join(dir.name, file.name);
        // A file name must be a single component. "b\c" in folder "a" would pass SafeName as
        // "a\b\c", yet it names a folder that the table entry does not, so separators are refused
        // separately.
        if (!SafeName(inside) || std::strchr(file.name, '\\') || std::strchr(file.name, '/')) {
            Error(inside + ": a name that leads out of " + dest + "; refused");
            ++failures;
            return;
        }
        std::string error;
        if (ExtractFile(package, inside, folderOf(inside), &error)) {
            ++written;
        } else {
            Error(error);
            ++failures;
        }
    });
    // Only after the walk, as the directory and file entries used there were obtained from the
    // package.
    delete package;
    std::printf("%s: %d files extracted\n", archive.c_str(), written);
    // One refused or failed entry is enough for status 1, even though the others were written.
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    cli::CommandLine cl(argc, argv, "kpack", kUsage);
    std::vector<std::string> args;
    const char* encodingOption = nullptr;
    KpEncoding encoding = KpEncoding::Auto;
    while (cl.Next()) {
        if (cl.Is("--store") || cl.Is("--rle") || cl.Is("--auto")) {
            // Repeating the same option is accepted; only two different ones conflict.
            if (encodingOption && std::strcmp(encodingOption, cl.Arg()) != 0)
                cl.Fail(std::string(cl.Arg()) + " and " + encodingOption + " cannot both be given");
            encodingOption = cl.Arg();
            encoding = cl.Is("--store") ? KpEncoding::Store : cl.Is("--rle") ? KpEncoding::RunLength : KpEncoding::Auto;
        } else if (!cl.IsOption()) {
            args.push_back(cl.Arg());
        } else {
            cl.Unknown();
        }
    }
    if (cl.Stopped())
        return cl.Status();
    if (args.empty())
        return cl.Fail("no command given: create, list or extract (kpack --help shows the usage)"), cl.Status();
    const std::string command = args[0];
    // The count includes the command word: "list x.kp" makes 2, "create x.kp folder" makes 3.
    const size_t wanted = command == "list" ? 2 : 3;
    // An unknown command is tested first, so it is not reported as a wrong number of arguments.
    if (command != "create" && command != "list" && command != "extract")
        cl.Fail("unknown command \"" + command + "\": create, list or extract");
    else if (args.size() != wanted)
        cl.Fail(command + " takes " + (wanted == 2 ? "ARCHIVE.kp" : "ARCHIVE.kp FOLDER") +
                " (kpack --help shows the usage)");
    else if (encodingOption && command != "create")
        cl.Fail(std::string(encodingOption) + " only applies to create");
    if (cl.Stopped())
        return cl.Status();
    if (command == "create")
        return Create(args[1], args[2], encoding);
    if (command == "list")
        return List(args[1]);
    // Only extract is left, as other words were turned away above.
    return Extract(args[1], args[2]);
}
