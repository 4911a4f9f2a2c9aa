/*
 * Decides, without running any of a module's code, whether a folder and a file qualify as a module
 * source: one check works on the folder's text alone, another on bytes read from the file. The
 * functions share no state and do not call each other, so a caller has to combine them.
 */
#include "voengine/core/types/NfModuleFile.h"

#include "platform/sys/ModuleImage.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/types/NfPlugin.h"

#include <cstdint>
#include <cstring>

namespace nfmodule {

bool IsOwnFolder(const char* folder)
{
    if (!folder || !*folder || *folder == '\\' || *folder == '/' || std::strchr(folder, ':'))
        return false;
    bool first = true;
    for (const char* part = folder; *part;) {
        size_t n = std::strcspn(part, "\\/");
        const std::string name(part, n);
        if (name == "..")
            return false;
        if (first && pl::EqualNoCase(name.c_str(), "cache"))
            return false;
        // Empty and "." parts do not use up the first place, so ".\cache" is refused like "cache",
        // while "mods\cache" passes.
        if (!name.empty() && name != ".")
            first = false;
        part += n;
        if (*part)
            ++part;
    }
    return true;
}

bool HasVersion(const char* path, std::string* why)
{
    unsigned char bytes[4];
    std::string reason;
    if (!pl::ReadModuleExport(path, kVersionExport, bytes, sizeof bytes, &reason)) {
        if (why)
            *why = "nfVersion: " + reason;
        return false;
    }
    // Put together lowest byte first, whatever this machine's byte order: 65 00 00 00 (hex) gives
    // 101.
    const int32_t version = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                    uint32_t(bytes[3]) << 24);
    if (version != kVersion) {
        if (why)
            *why = "version " + std::to_string(version) + ", not " + std::to_string(kVersion);
        return false;
    }
    return true;
}

const char* FileName(const char* path)
{
    if (!path)
        return "";
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

} // namespace nfmodule
