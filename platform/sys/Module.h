#pragma once
#include <string>

// Run-time loaded modules (render drivers, ".type" plug-ins, ".mode"
// modules). Modules are always opened by an explicit path, never looked up
// along a search path; their exports are extern "C".
namespace pl {

// Raw handles, for owners that keep a module across objects (a plug-in is
// unloaded when its last type goes). ModuleOpen resolves the path like every
// file (backslashes, any case) and binds all symbols at once
// (RTLD_NOW | RTLD_LOCAL); null on failure, with ModuleError telling why.
void* ModuleOpen(const char* path);
// An exported function or variable; null when missing.
void* ModuleSymbol(void* handle, const char* name);
void ModuleClose(void* handle);
// Text of this thread's last failure of the functions above ("" if none).
const char* ModuleError();

// What stands in for ".dll" where a module name is built: ".so".
const char* ModuleSuffix();
// Folder of the running program, without a trailing '/'; render drivers are
// loaded from here.
std::string ProgramDir();

// Owns one open module; closes it when destroyed unless released.
class Module {
public:
    Module() = default;
    explicit Module(const char* path) { Open(path); }
    ~Module() { Close(); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    Module(Module&& other) noexcept : m_handle(other.Release()) {}
    Module& operator=(Module&& other) noexcept;

    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    void* Symbol(const char* name) const { return ModuleSymbol(m_handle, name); }
    template <typename T> T Function(const char* name) const
    {
        return reinterpret_cast<T>(Symbol(name));
    }
    void* Handle() const { return m_handle; }
    // Gives up ownership; the module stays loaded.
    void* Release();

private:
    void* m_handle = nullptr;
};

} // namespace pl
