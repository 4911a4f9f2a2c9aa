#pragma once
#include "voengine/core/setup/VoDevice.h"
#include "voengine/core/setup/VoList.h"
#include "voengine/core/console/VoString.h"

#include <string>

// The driver setup: finds the render-driver modules of the driver folder,
// asks each for its cards and their display modes, keeps the choice of
// driver, card, mode and language in "system.ini" (section "setup", one
// section per driver and one per driver and card), and shows the setup
// dialog. A confirmed choice becomes the console variables "device",
// "device_card", "ingame_screen_width", "ingame_screen_height",
// "ingame_screen_depth" and the command "load_language".
class VoSetup {
public:
    static constexpr unsigned kDeviceNameSize = 128;
    static constexpr unsigned kLanguageSize = 16;
    static constexpr unsigned kPathSize = 260;

    VoSetup() = default;
    ~VoSetup();
    VoSetup(const VoSetup&) = delete;
    VoSetup& operator=(const VoSetup&) = delete;

    // Lists the drivers (of the folder, or the program's driver folder)
    // and reads the settings file (relative to the data root).
    bool Open(const char* iniName, const char* folder);
    void Close();
    bool IsOpen() const { return m_open; }
    // The setup dialog; true when it ends with OK (the choice is then
    // saved and handed to the console, even when saving failed).
    bool Configure();

    VoDevice* GetCurDevice() const;
    int GetCurDeviceIndex() const;
    bool SetCurDevice(const char* name);
    bool LoadSettings();
    bool LoadDeviceSettings();
    bool SaveSettings();

    // Reads a key into the string, bounded by its capacity.
    bool ReadSetting(VoString* into, const char* section, const char* key, const char* def) const;
    // Writes a key from a format (1024 bytes, cut when longer).
    bool WriteSetting(const char* section, const char* key, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // An error box ("Error") with the formatted text.
    static void ErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // An error box with a language text used as the format of one text.
    static void ErrorText(int textIndex, const char* argument);

    bool IsFirstTime() const { return m_firstTime; }
    const char* GetCurDeviceName() const { return m_deviceName.GetString(); }
    const char* GetCurLanguage() const { return m_language.GetString(); }
    void SetCurLanguage(const char* language) { m_language = language; }
    void SetCurDeviceName(const char* name) { m_deviceName = name; }
    const char* GetPath() const { return m_path.GetString(); }
    const std::string& GetDriverFolder() const { return m_folder; }
    VoList<VoDevice>& GetDevices() { return m_devices; }

private:
    bool m_open = false;
    bool m_firstTime = false;
    VoList<VoDevice> m_devices;
    VoString m_deviceName;
    VoString m_language;
    VoString m_path;
    std::string m_folder;
};
