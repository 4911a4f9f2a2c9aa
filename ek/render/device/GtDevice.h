#pragma once
#include <cstdint>
#include <string>
#include "ek/render/device/GtOption.h"
#include "ek/render/device/GtResolution.h"
#include "ek/render/device/GtStatistics.h"

namespace pl {
class Window;
} // namespace pl

class GtDevice;
class GtScreen;
class GtTexture;
class GtTextureBank;

// The interface version a driver module must export as dllVer.
constexpr int32_t GT_DLL_VERSION = 59;
// The module name of the driver that draws nothing (for a host nobody
// watches): chosen only by name, never as a default.
constexpr const char* GT_NULL_DRIVER = "gtnull";

using GtCardCallback = bool (*)(const char* cardName, void* user);
using GtResolutionCallback = bool (*)(GtResolution* mode, void* user);
using GtDeviceCallback = bool (*)(const char* file, const char* name, void* user);

// What a driver module exports, undecorated (extern "C"):
//   int32_t dllVer;            must be GT_DLL_VERSION
//   char dllName[];            the driver's display name
//   GtDevice* dllCreate(void* module, pl::Window* window);
// module is the pl::ModuleOpen handle of the driver itself; window may be
// null (the setup dialog lists cards without one).
using GtDllCreate = GtDevice* (*)(void* module, pl::Window* window);

// The texture banks carried from a released device to the next one.
class GtDeviceState {
public:
    int count() const { return n; }
    GtTextureBank* bank(int i) const { return (i >= 0 && i < n) ? banks[i] : nullptr; }

protected:
    friend class GtDevice;
    GtDeviceState() = default;
    ~GtDeviceState() { delete[] banks; }  // the array, not the banks
    GtDeviceState(const GtDeviceState&) = delete;
    GtDeviceState& operator=(const GtDeviceState&) = delete;

    int n = 0;
    GtTextureBank** banks = nullptr;
};

// Base of every render driver's device. A driver derives exactly one device
// class from it; its constructor stores the module handle that dllCreate got.
class GtDevice {
public:
    GtStatistics* statistics = nullptr;  // attached by the framework; owned
    void* module = nullptr;              // pl::ModuleOpen handle; closed by Release after the device is deleted
    GtTextureBank* banks = nullptr;      // head of the attached banks; banks link themselves
    GtOption* options = nullptr;         // head of the option list; owned

    virtual bool EnumCards(GtCardCallback callback, void* user) = 0;              // 0
    virtual bool Open(const char* card) = 0;                                      // 1
    virtual GtOption* GetOptions();                                               // 2
    virtual bool ApplyOptions();                                                  // 3
    virtual bool EnumResolutions(GtResolutionCallback callback, void* user, int reserved) = 0;  // 4
    virtual int FindResolution(int width, int height, int bitsPerPixel) = 0;      // 5
    virtual GtScreen* CreateScreen(int modeId, pl::Window* window) = 0;           // 6
    virtual bool CanAutoDisable();                                                // 7
    virtual int GetTextureFormats(int* formats, int max) = 0;                     // 8
    virtual bool LoadTexture(GtTexture* texture) = 0;                             // 9
    virtual void UnloadTexture(GtTexture* texture) = 0;                           // 10

    // Tears the device down: the banks are detached (and, with saved, kept in
    // a new state), the device deleted, then its module freed.
    void Release(GtDeviceState** saved);
    // The same for a device that may be null (then nothing happens).
    static void Release(GtDevice* device, GtDeviceState** saved);
    // Attaches the banks of a saved state to this device and deletes the state.
    void Inherit(GtDeviceState** saved);
    // Deletes a saved state that no device will inherit (null is fine).
    static void DiscardState(GtDeviceState** saved);

    GtDevice(const GtDevice&) = delete;
    GtDevice& operator=(const GtDevice&) = delete;

protected:
    friend class GtTexture;  // fits pictures to the limits below
    friend GtDevice* GtOpenDevice(const char*, pl::Window*, const char*);

    // All members null, then the option "Texture Quality" is appended.
    GtDevice();
    virtual ~GtDevice();                                                          // 11
    virtual int GetMaxTextureMipmapLevels();                                      // 12
    virtual int GetMaxTextureWidth();                                             // 13
    virtual int GetMaxTextureHeight();                                            // 14
};

// Loads the driver module file (a base name in the program's driver folder)
// and opens its device on the given card. Null on any failure; a version
// mismatch or a failed open is also shown in a message box.
GtDevice* GtOpenDevice(const char* file, pl::Window* window, const char* card);

// Calls callback(card name, user) for every card the driver module file
// offers, as its device lists them, without opening any. False when the
// file is no driver or its device lists no cards.
bool GtEnumDriverCards(const char* file, GtCardCallback callback, void* user);

// Calls callback(lower-case file name, driver name, user) for every usable
// driver module of the driver folder, until it returns false. False when the
// folder holds no driver module.
bool GtEnumDevices(GtDeviceCallback callback, void* user);

// The display name of the driver module file named without its suffix (as
// "gthal"), as the setup dialog lists it; empty when the driver folder holds
// no usable driver of that name.
std::string GtDriverName(const std::string& file);

// The folder driver modules are loaded from: the program's folder unless a
// test has pointed it elsewhere (null restores the program's folder).
void GtSetDriverDirectoryForTests(const char* directory);
const char* GtGetDriverDirectory();
