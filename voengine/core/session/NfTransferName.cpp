#include "voengine/core/session/NfTransferName.h"

#include "platform/sys/NoCase.h"

#include <cstring>
#include <initializer_list>

bool NfTransferName::IsSafe(const char* name)
{
    if (!name)
        return false;
    const size_t n = std::strlen(name);
    if (n == 0 || n > kMaxName)
        return false;
    if (name[0] == '\\' || name[0] == '/' || name[n - 1] == '\\' || name[n - 1] == '/')
        return false;
    if (std::strstr(name, "..") || std::strchr(name, ':'))
        return false;
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(name[i]) < 0x20 || name[i] == 0x7f)
            return false;
    return true;
}

bool NfTransferName::IsModule(const char* name)
{
    if (!name)
        return false;
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    for (const char* ext : {".type", ".mode", ".so", ".dll", ".exe"})
        if (pl::EqualNoCase(dot, ext))
            return true;
    // "name.so.1" and the like load as modules too.
    for (const char* p = name; (p = std::strchr(p, '.')) != nullptr; ++p)
        if (pl::AsciiLower(static_cast<unsigned char>(p[1])) == 's' &&
            pl::AsciiLower(static_cast<unsigned char>(p[2])) == 'o' && (p[3] == '.' || p[3] == 0))
            return true;
    return false;
}
