// Finding, checking and opening render-driver modules. Drivers load only
// from the program's own folder, by base name.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ek/render/device/GtDevice.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/Log.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Module.h"

namespace {
std::string g_driverDirOverride;
bool g_driverDirOverridden = false;

constexpr const char* kLoadFailure = "GtDevice load failure";

// A driver name is a plain file name of the driver folder: no folder part,
// nothing that could climb out of it.
bool IsPlainName(const char* file)
{
    if (!file || !*file)
        return false;
    return !std::strchr(file, '/') && !std::strchr(file, '\\') && !std::strstr(file, "..");
}

std::string DriverPath(const char* file)
{
    std::string dir = GtGetDriverDirectory();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + file;
}

void ShowFailure(const char* text)
{
    pl::MessageBox(kLoadFailure, text, pl::MbOk | pl::MbIconWarning);
}
} // namespace

void GtSetDriverDirectoryForTests(const char* directory)
{
    g_driverDirOverridden = directory != nullptr;
    g_driverDirOverride = directory ? directory : "";
}

const char* GtGetDriverDirectory()
{
    static std::string programDir;
    if (g_driverDirOverridden)
        return g_driverDirOverride.c_str();
    programDir = pl::ProgramDir();
    return programDir.c_str();
}

namespace {
// Loads the driver module and creates its device, not yet opened on a card;
// the module in *loaded. Null (the module closed again) when the file is no
// driver of this system, or when its device cannot be made: *name is then
// empty, or a copy of the driver's display name in the second case (the
// module's own text goes with the module).
GtDevice* CreateDriver(const char* file, pl::Window* window, std::string* name, void** loaded)
{
    name->clear();
    if (!IsPlainName(file)) {
        pl::Log("GtDevice: refusing to load the driver \"%s\": not a file of the driver folder",
                file ? file : "(null)");
        return nullptr;
    }
    void* module = pl::ModuleOpen(DriverPath(file).c_str());
    if (!module)
        return nullptr;
    auto* version = static_cast<const int32_t*>(pl::ModuleSymbol(module, "dllVer"));
    auto* driverName = static_cast<const char*>(pl::ModuleSymbol(module, "dllName"));
    auto create = reinterpret_cast<GtDllCreate>(pl::ModuleSymbol(module, "dllCreate"));
    if (!version || !driverName || !create) {
        pl::ModuleClose(module);
        return nullptr;
    }
    if (*version != GT_DLL_VERSION) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "There was an error loading the %s driver (%s)\nVersion mismatch - driver: %d, system: %d\n",
                      driverName, file, int(*version), int(GT_DLL_VERSION));
        ShowFailure(text);
        pl::ModuleClose(module);
        return nullptr;
    }
    *name = driverName;
    GtDevice* device = create(module, window);
    if (!device)
        pl::ModuleClose(module);
    *loaded = module;
    return device;
}

void ShowOpenFailure(const std::string& name, const char* file)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "There was an error starting the %s driver (%s)\nOpen failed - Please check device and screen settings!\n",
                  name.c_str(), file);
    ShowFailure(text);
}
} // namespace

GtDevice* GtOpenDevice(const char* file, pl::Window* window, const char* card)
{
    std::string name;
    void* module = nullptr;
    GtDevice* device = CreateDriver(file, window, &name, &module);
    if (!device) {
        if (!name.empty())
            ShowOpenFailure(name, file);
        return nullptr;
    }
    if (device->Open(card))
        return device;
    ShowOpenFailure(name, file);
    delete device;
    pl::ModuleClose(module);
    return nullptr;
}

bool GtEnumDriverCards(const char* file, GtCardCallback callback, void* user)
{
    std::string name;
    void* module = nullptr;
    GtDevice* device = CreateDriver(file, nullptr, &name, &module);
    if (!device)
        return false;
    const bool listed = device->EnumCards(callback, user);
    // Release closes the module the device keeps; one that keeps none
    // leaves it to us.
    const bool keepsModule = device->module != nullptr;
    device->Release(nullptr);
    if (!keepsModule)
        pl::ModuleClose(module);
    return listed;
}

bool GtEnumDevices(GtDeviceCallback callback, void* user)
{
    std::string suffix = pl::ModuleSuffix();
    std::string pattern = DriverPath(("gt*" + suffix).c_str());
    pl::FindFile find;
    if (!find.FindFirst(pattern.c_str()))
        return false;
    std::string profile = "_profile" + suffix, debug = "_debug" + suffix;
    do {
        if (find.IsDirectory())
            continue;
        char lower[256];
        std::snprintf(lower, sizeof lower, "%s", find.Name());
        for (char* c = lower; *c; ++c)
            *c = char(std::tolower(static_cast<unsigned char>(*c)));
        if (std::strstr(lower, profile.c_str()) || std::strstr(lower, debug.c_str()))
            continue;
        void* module = pl::ModuleOpen(DriverPath(find.Name()).c_str());
        if (!module)
            continue;
        auto* version = static_cast<const int32_t*>(pl::ModuleSymbol(module, "dllVer"));
        auto* name = static_cast<const char*>(pl::ModuleSymbol(module, "dllName"));
        bool more = true;
        if (version && name && *version == GT_DLL_VERSION)
            more = callback(lower, name, user);
        pl::ModuleClose(module);
        if (!more)
            break;
    } while (find.FindNext());
    return true;
}

std::string GtDriverName(const std::string& file)
{
    struct Find {
        std::string wanted, name;
        static bool Visit(const char* found, const char* name, void* user)
        {
            auto* f = static_cast<Find*>(user);
            if (f->wanted != found)
                return true;
            f->name = name;
            return false;
        }
    } find{file + pl::ModuleSuffix(), ""};
    GtEnumDevices(&Find::Visit, &find);
    return find.name;
}
