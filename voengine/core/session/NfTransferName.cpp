#include "voengine/core/session/NfTransferName.h"

#include "platform/sys/NoCase.h"
#include "platform/sys/PlainPath.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

bool NfTransferName::IsSafe(const char* name)
{
    if (!pl::IsPlainRelativePath(name) || std::strlen(name) > kMaxName)
        return false;
    // Two points in a row are refused anywhere in a name, not only as a
    // whole part, as every peer of the game does.
    return !std::strstr(name, "..");
}

bool NfTransferName::IsSafeFolder(const char* name)
{
    if (!name)
        return false;
    std::string folder(name);
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return IsSafe(folder.c_str());
}

bool NfTransferName::IsModule(const char* name)
{
    if (!name)
        return false;
    // Trailing spaces and points fall away where such a file is opened on
    // some systems: "x.type. " is "x.type" there.
    std::string plain(name);
    while (!plain.empty() && (plain.back() == ' ' || plain.back() == '.'))
        plain.pop_back();
    const size_t dot = plain.rfind('.');
    if (dot == std::string::npos)
        return false;
    for (const char* ext : {".type", ".mode", ".so", ".dll", ".exe"})
        if (pl::EqualNoCase(plain.c_str() + dot, ext))
            return true;
    // "name.so.1" and the like load as modules too.
    for (const char* p = plain.c_str(); (p = std::strchr(p, '.')) != nullptr; ++p)
        if (pl::AsciiLower(static_cast<unsigned char>(p[1])) == 's' &&
            pl::AsciiLower(static_cast<unsigned char>(p[2])) == 'o' && (p[3] == '.' || p[3] == 0))
            return true;
    return false;
}

bool NfTransferName::IsServed(const char* name)
{
    if (!IsSafe(name) || IsModule(name))
        return false;
    const size_t first = std::strcspn(name, "\\/");
    if (!name[first]) {
        // At the top of the data root only the packages are game data; the
        // settings, language tables and logs beside them are not.
        const char* dot = std::strrchr(name, '.');
        return dot && pl::EqualNoCase(dot, ".kp");
    }
    const std::string folder(name, first);
    for (const char* data : {"game", "graphics", "effects", "sound", "sounds", "music", "video"})
        if (pl::EqualNoCase(folder.c_str(), data))
            return true;
    // Of the user's folder only what the game hands to other players: the
    // stickers on their aircraft and the levels they made.
    for (const char* shared : {"user\\save\\stickers\\", "user\\save\\levels\\"}) {
        const size_t n = std::strlen(shared);
        std::string head(name, std::min(n, std::strlen(name)));
        std::replace(head.begin(), head.end(), '/', '\\');
        if (head.size() == n && pl::EqualNoCase(head.c_str(), shared))
            return true;
    }
    return false;
}
