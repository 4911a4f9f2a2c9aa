/*
 * Maps Windows-style names onto the Linux file system and does the file work on the result.
 * ResolvePath is the centre: it puts a relative name below the data root and corrects the case of
 * each component against the folder it is in. The file operations resolve their names through it
 * first and then make the system call. Functions that hand back a temporary name build it from the
 * caller's text and the characters the system chose, so it can be passed in again.
 */
#include "platform/sys/Path.h"

#include "platform/sys/NoCase.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pl {
namespace {

std::string g_dataRoot;

// The entry of folder whose name equals name ignoring case; when several do,
// the first in byte order, so the choice does not depend on readdir order.
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        if (!EqualNoCase(entry->d_name, name.c_str()))
            continue;
        // With "Font" and "FONT" both present, "font" finds "FONT", as 'O' sorts before 'o'. The
        // any flag keeps old contents of found out of the comparison.
        if (!any || strcmp(entry->d_name, found->c_str()) < 0)
            *found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

// The process's file creation mask, read without changing it (umask() can
// only be read by setting it, which would race with other threads).
mode_t CreationMask()
{
    // The usual mask, kept when /proc cannot be read or has no such line.
    mode_t mask = 022;
    if (FILE* f = fopen("/proc/self/status", "r")) {
        char line[256];
        while (fgets(line, sizeof line, f))
            if (strncmp(line, "Umask:", 6) == 0) {
                // The value is written in octal, hence base 8.
                mask = mode_t(strtoul(line + 6, nullptr, 8));
                break;
            }
        fclose(f);
    }
    return mask;
}

// Follows links, so a link that points nowhere counts as absent.
bool StatPath(const std::string& path, struct stat* st)
{
    return !path.empty() && stat(path.c_str(), st) == 0;
}

} // namespace

void SetDataRoot(const std::string& root)
{
    std::string r = root;
    for (char& c : r)
        if (c == '\\')
            c = '/';
    // A root of "/" alone is kept; stripping it would turn it into the current directory.
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    g_dataRoot = r;
}

const std::string& DataRoot() { return g_dataRoot; }

std::string ResolvePath(const char* path)
{
    if (!path || !*path)
        return std::string();
    std::string in(path);
    for (char& c : in)
        if (c == '\\')
            c = '/';

    std::string out;
    out.reserve(g_dataRoot.size() + 1 + in.size());
    size_t pos = 0;
    if (in[0] == '/') {
        out = "/";
        pos = 1;
    } else if (!g_dataRoot.empty()) {
        out = g_dataRoot;
        if (out.back() != '/')
            out += '/';
    }
    // Once a component is missing, nothing below it can exist either.
    bool onDisk = true;
    // Each round takes one component, from pos to the next slash, and appends it with its on-disk
    // spelling. With root /data and an existing graphics/fonts, "Graphics\Fonts\New.fnt" becomes
    // /data/graphics/fonts/New.fnt, the missing last part kept as given.
    for (;;) {
        size_t slash = in.find('/', pos);
        size_t end = slash == std::string::npos ? in.size() : slash;
        std::string component = in.substr(pos, end - pos);
        // Empty components come from doubled or trailing slashes; they and the dot names have no
        // spelling to look up.
        if (onDisk && !component.empty() && component != "." && component != "..") {
            struct stat st;
            // The exact name is tried first, which saves reading the folder. lstat also accepts a
            // link whose target is missing.
            if (lstat((out + component).c_str(), &st) != 0) {
                std::string found;
                // out is empty only for the first component of a relative name without a root, and
                // then the current directory is searched.
                if (FindNoCase(out.empty() ? std::string(".") : out, component, &found))
                    component = found;
                else
                    onDisk = false;
            }
        }
        out += component;
        if (slash == std::string::npos)
            break;
        out += '/';
        pos = slash + 1;
    }
    return out;
}

FILE* FOpen(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    std::string resolved = ResolvePath(path);
    struct stat st;
    // On Linux, fopen for reading succeeds on a directory and only the later reads fail.
    if (StatPath(resolved, &st) && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return fopen(resolved.c_str(), mode);
}

bool MakeDirs(const char* path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    std::string resolved = ResolvePath(path);
    // The first refusal is the reason kept in errno; the stat calls that
    // follow would only say the folder is missing.
    int refused = 0;
    // EEXIST is no refusal: something else may have made the folder between the two calls. Other
    // failures do not stop the walk, as the final check decides.
    auto make = [&refused](const std::string& folder) {
        struct stat st;
        if (!StatPath(folder, &st) && mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST && !refused)
            refused = errno;
    };
    // Starts at 1 to pass over a leading slash. /a/b/c makes /a, then /a/b, and the call after the
    // loop makes /a/b/c.
    for (size_t slash = resolved.find('/', 1); slash != std::string::npos;
         slash = resolved.find('/', slash + 1))
        make(resolved.substr(0, slash));
    make(resolved);
    struct stat st;
    if (StatPath(resolved, &st) && S_ISDIR(st.st_mode))
        return true;
    // With nothing refused, the path exists but is not a directory, for example a regular file.
    errno = refused ? refused : ENOTDIR;
    return false;
}

bool FileExists(const char* path)
{
    struct stat st;
    return path && StatPath(ResolvePath(path), &st);
}

bool IsDirectory(const char* path)
{
    struct stat st;
    return path && StatPath(ResolvePath(path), &st) && S_ISDIR(st.st_mode);
}

bool IsFile(const char* path)
{
    struct stat st;
    return path && StatPath(ResolvePath(path), &st) && S_ISREG(st.st_mode);
}

bool RemoveFile(const char* path)
{
    if (!path)
        return false;
    std::string resolved = ResolvePath(path);
    struct stat st;
    // lstat: a link is removed itself, even one that points nowhere.
    if (resolved.empty() || lstat(resolved.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return unlink(resolved.c_str()) == 0;
}

bool RenameFile(const char* from, const char* to)
{
    if (!from || !to)
        return false;
    // The target is resolved too, so an existing entry that differs only in case is replaced, not
    // joined by a second one.
    return rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool RemoveEmptyFolder(const char* path)
{
    if (!path || !*path)
        return false;
    return rmdir(ResolvePath(path).c_str()) == 0;
}

bool RemoveTree(const char* path)
{
    if (!path || !*path)
        return false;
    const std::string resolved = ResolvePath(path);
    struct stat st;
    // Only an absent entry counts as already removed; other errors are failures.
    if (lstat(resolved.c_str(), &st) != 0)
        return errno == ENOENT;
    // FTW_PHYS: links are removed, never followed into what they point at.
    auto remove = [](const char* entry, const struct stat*, int, struct FTW*) { return ::remove(entry); };
    // FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed.
    // The first failed removal ends the walk. At most 16 folders are held open at once.
    return nftw(resolved.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

std::string CanonicalPath(const char* path)
{
    if (!path || !*path)
        return std::string();
    std::string resolved = ResolvePath(path);
    // With a null buffer realpath allocates the result, which is freed after copying.
    char* real = realpath(resolved.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string out(real);
    free(real);
    return out;
}

std::string AbsolutePath(const char* path)
{
    std::string resolved = ResolvePath(path);
    if (resolved.empty() || resolved[0] == '/')
        return resolved;
    // A relative root, or no root: below the current directory.
    char* here = realpath(".", nullptr);
    if (!here)
        return resolved;
    std::string out(here);
    free(here);
    if (out.back() != '/')
        out += '/';
    return out + resolved;
}

bool IsSymbolicLink(const char* path)
{
    struct stat st;
    if (!path || !*path)
        return false;
    return lstat(ResolvePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool MakeLink(const char* target, const char* link)
{
    if (!target || !*target || !link || !*link) {
        errno = ENOENT;
        return false;
    }
    // Only the link's own name is resolved. The target is stored as text, so a relative one is
    // read from the link's folder.
    return symlink(target, ResolvePath(link).c_str()) == 0;
}

FILE* CreateTempBeside(const char* path, std::string* tempPath)
{
    if (!path || !*path) {
        errno = ENOENT;
        return nullptr;
    }
    // mkstemp overwrites the six X characters in place, so pattern then holds the real name. Its
    // last 7 characters, the dot included, go into tempPath.
    std::string pattern = ResolvePath(path) + ".XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0)
        return nullptr;
    // mkstemp makes the file private (0600); the file it becomes must have
    // the permissions any new file gets.
    fchmod(fd, 0666 & ~CreationMask());
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        // close and unlink may change errno, so the cause is saved first.
        const int why = errno;
        close(fd);
        unlink(pattern.c_str());
        errno = why;
        return nullptr;
    }
    // Named in the caller's terms (the given path and the six characters
    // mkstemp chose), so that it resolves to the same file again.
    if (tempPath)
        *tempPath = std::string(path) + pattern.substr(pattern.size() - 7);
    return f;
}

bool MakeTempFolder(const char* inFolder, const char* prefix, std::string* made)
{
    if (!inFolder || !*inFolder) {
        errno = ENOENT;
        return false;
    }
    std::string folder = inFolder;
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    const std::string name = std::string(prefix ? prefix : "") + "XXXXXX";
    // mkdtemp fills in the X characters at the end; that tail, as long as name, is what made
    // receives after the folder.
    std::string pattern = ResolvePath((folder + name).c_str());
    if (!mkdtemp(&pattern[0]))
        return false;
    if (made)
        *made = folder + pattern.substr(pattern.size() - name.size());
    return true;
}

void SplitPath(const char* path, std::string* drive, std::string* dir, std::string* fname,
               std::string* ext)
{
    std::string d, folder, name, extension;
    if (path) {
        // "C:\game\a.tar.gz" splits into "C:", "\game\", "a.tar" and ".gz".
        if (path[0] && path[1] == ':') {
            d.assign(path, 2);
            path += 2;
        }
        const char* last = nullptr;
        for (const char* p = path; *p; ++p)
            if (*p == '\\' || *p == '/')
                last = p;
        const char* base = path;
        if (last) {
            folder.assign(path, static_cast<size_t>(last + 1 - path));
            base = last + 1;
        }
        // Searched from the final component on, so the dot in "v1.2\readme" does not start an
        // extension.
        const char* dot = strrchr(base, '.');
        if (dot) {
            name.assign(base, static_cast<size_t>(dot - base));
            extension = dot;
        } else {
            name = base;
        }
    }
    // Written only once parsing is done, so path may point into one of the outputs. A null path
    // gives empty strings.
    if (drive)
        *drive = d;
    if (dir)
        *dir = folder;
    if (fname)
        *fname = name;
    if (ext)
        *ext = extension;
}

} // namespace pl
