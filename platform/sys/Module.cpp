/*
 * Wraps dlopen and dlsym with path resolution and a per-thread error text, and finds the folder of
 * the running program. Module owns one handle on top of the free functions: Open, Close and move
 * assignment let go of the old handle before taking another, and a null handle means nothing is
 * open.
 */
#include "platform/sys/Module.h"

#include "platform/sys/Path.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace pl {
namespace {
thread_local std::string t_error;
}

void* ModuleOpen(const char* path)
{
    if (!path || !*path) {
        t_error = "no module path";
        return nullptr;
    }
    std::string resolved = ResolvePath(path);
    // A name without a '/' would make dlopen search the library path.
    if (resolved.find('/') == std::string::npos)
        resolved = "./" + resolved;
    void* handle = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        t_error = why ? why : (resolved + ": cannot be loaded");
        return nullptr;
    }
    t_error.clear();
    return handle;
}

void* ModuleSymbol(void* handle, const char* name)
{
    if (!handle || !name) {
        t_error = "no module or symbol name";
        return nullptr;
    }
    // Drops any stale loader error, so the text read after a null result belongs to this lookup.
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        const char* why = dlerror();
        t_error = why ? why : (std::string(name) + ": symbol is null");
        return nullptr;
    }
    return symbol;
}

void ModuleClose(void* handle)
{
    if (handle)
        dlclose(handle);
}

const char* ModuleError() { return t_error.c_str(); }

const char* ModuleSuffix() { return ".so"; }

std::string ProgramDir()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    // readlink adds no terminator, so the length comes from its return value.
    std::string exe(path, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // /opt/app/game gives /opt/app, while /game gives / and not an empty string.
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

Module& Module::operator=(Module&& other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = other.Release();
    }
    return *this;
}

bool Module::Open(const char* path)
{
    // The old module goes first, so a failed Open leaves nothing open.
    Close();
    m_handle = ModuleOpen(path);
    return m_handle != nullptr;
}

void Module::Close()
{
    ModuleClose(m_handle);
    m_handle = nullptr;
}

void* Module::Release()
{
    void* handle = m_handle;
    m_handle = nullptr;
    return handle;
}

} // namespace pl
