#include "platform/sys/Path.h"

#include "platform/sys/NoCase.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pl {
namespace {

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
        if (!any || strcmp(entry->d_name, found->c_str()) < 0)
            *found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

bool StatPath(const std::string& path, struct stat* st)
{
    return !path.empty() && stat(path.c_str(), st) == 0;
}

} // namespace

std::string ResolvePath(const char* path)
{
    if (!path)
        return std::string();
    std::string in(path);
    for (char& c : in)
        if (c == '\\')
            c = '/';

    std::string out;
    out.reserve(in.size());
    size_t pos = 0;
    if (!in.empty() && in[0] == '/') {
        out = "/";
        pos = 1;
    }
    // Once a component is missing, nothing below it can exist either.
    bool onDisk = true;
    for (;;) {
        size_t slash = in.find('/', pos);
        size_t end = slash == std::string::npos ? in.size() : slash;
        std::string component = in.substr(pos, end - pos);
        if (onDisk && !component.empty() && component != "." && component != "..") {
            struct stat st;
            if (lstat((out + component).c_str(), &st) != 0) {
                std::string found;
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
    if (StatPath(resolved, &st) && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return fopen(resolved.c_str(), mode);
}

bool MakeDirs(const char* path)
{
    if (!path || !*path)
        return false;
    std::string resolved = ResolvePath(path);
    for (size_t slash = resolved.find('/', 1); slash != std::string::npos;
         slash = resolved.find('/', slash + 1)) {
        std::string prefix = resolved.substr(0, slash);
        struct stat st;
        if (!StatPath(prefix, &st))
            mkdir(prefix.c_str(), 0777);
    }
    struct stat st;
    if (!StatPath(resolved, &st))
        mkdir(resolved.c_str(), 0777);
    return StatPath(resolved, &st) && S_ISDIR(st.st_mode);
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

bool RemoveFile(const char* path)
{
    if (!path)
        return false;
    std::string resolved = ResolvePath(path);
    struct stat st;
    if (!StatPath(resolved, &st) || S_ISDIR(st.st_mode))
        return false;
    return unlink(resolved.c_str()) == 0;
}

bool RenameFile(const char* from, const char* to)
{
    if (!from || !to)
        return false;
    return rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

void SplitPath(const char* path, std::string* drive, std::string* dir, std::string* fname,
               std::string* ext)
{
    std::string d, folder, name, extension;
    if (path) {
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
        const char* dot = strrchr(base, '.');
        if (dot) {
            name.assign(base, static_cast<size_t>(dot - base));
            extension = dot;
        } else {
            name = base;
        }
    }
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
