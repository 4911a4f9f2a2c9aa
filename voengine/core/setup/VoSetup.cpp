/*
 * Finds the driver modules of a folder, keeps those that pass VoDevice::Probe and holds the chosen
 * driver by name. Open scans the folder and then reads the settings; of the drivers found, only
 * the current one gets its cards listed at that point. GetCurDevice looks m_deviceName up in the
 * list each time, so changing the name changes the driver, and LoadDeviceSettings has to follow to
 * bring in its cards. The settings pass through ReadSetting and WriteSetting, which need the path
 * that Open stores.
 */
#include "voengine/core/setup/VoSetup.h"

#include "ek/render/device/GtDevice.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Module.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Profile.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/console/NfTextFormat.h"
#include "voengine/core/console/NfZone.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Names of builds that are not for players.
bool IsDebugBuild(const char* name)
{
    // Lower case first, so that "gtX_Debug.dll" is caught by "_debug" as well.
    std::string lower = name;
    for (char& c : lower)
        c = char(pl::AsciiLower(static_cast<unsigned char>(c)));
    return lower.find("_debug") != std::string::npos || lower.find("_profile") != std::string::npos;
}

} // namespace

VoSetup::~VoSetup() { Close(); }

bool VoSetup::Open(const char* iniName, const char* folder)
{
    Close();
    if (!iniName || std::strlen(iniName) >= kPathSize)
        return false;
    // Path and folder are set before the scan: Probe builds the module path from the folder, and
    // LoadSettings fails without the path.
    m_path = iniName;
    m_folder = folder ? folder : GtGetDriverDirectory();
    const std::string pattern = m_folder + "/gt*" + pl::ModuleSuffix();
    pl::FindFile find;
    if (find.FindFirst(pattern.c_str())) {
        do {
            if (find.IsDirectory() || IsDebugBuild(find.Name()))
                continue;
            auto* device = new VoDevice(this);
            // A device is linked only once accepted. Deleting a rejected one is fine, since Unlink
            // does nothing for a record without a list.
            if (device->Probe(find.Name()))
                m_devices.LinkHead(device);
            else
                delete device;
        } while (find.FindNext());
    }
    if (!m_devices.head) {
        ErrorText(283, nullptr);
        Close();
        return false;
    }
    // Fails only when a setting could not be read at all; a driver without usable cards does not
    // stop Open.
    if (!LoadSettings()) {
        Close();
        return false;
    }
    // Set last, so SetCurDevice and Configure refuse to work on a half-opened setup.
    m_open = true;
    return true;
}

void VoSetup::Close()
{
    m_open = false;
    m_firstTime = false;
    while (m_devices.head)
        delete m_devices.head; // unlinks itself
    m_deviceName.Destroy();
    m_language.Destroy();
    m_path.Destroy();
}

int VoSetup::GetCurDeviceIndex() const
{
    int index = 0;
    for (VoDevice* d = m_devices.head; d; d = d->link.next, ++index)
        if (d->GetName() && m_deviceName.GetString() && std::strcmp(d->GetName(), m_deviceName.GetString()) == 0)
            return index;
    // Without a choice, the first driver that shows something.
    index = 0;
    // With the null driver at position 0 and another at 1, the answer is 1. If the null driver is
    // the only one, the loop finds nothing and 0 picks it after all.
    const std::string nullDriver = std::string(GT_NULL_DRIVER) + pl::ModuleSuffix();
    for (VoDevice* d = m_devices.head; d; d = d->link.next, ++index)
        if (!d->GetFileName() || !pl::EqualNoCase(d->GetFileName(), nullDriver.c_str()))
            return index;
    return 0;
}

// Null only for an empty list, because the index falls back to 0.
VoDevice* VoSetup::GetCurDevice() const { return m_devices.At(GetCurDeviceIndex()); }

bool VoSetup::SetCurDevice(const char* name)
{
    if (!m_open || !name)
        return false;
    for (VoDevice* d = m_devices.head; d; d = d->link.next)
        if (d->GetName() && std::strcmp(d->GetName(), name) == 0) {
            // The name goes in first, as LoadDeviceSettings finds its driver through it.
            m_deviceName = name;
            LoadDeviceSettings();
            return true;
        }
    return false;
}

bool VoSetup::LoadSettings()
{
    // ReadSetting refuses a string without a buffer and reads no more than its capacity, so both
    // are created before the reads.
    m_deviceName.Create(kDeviceNameSize);
    m_language.Create(kLanguageSize);
    VoString first(10);
    // A missing key still counts as read, with the default in its place; a file without the keys
    // gives "english" and a first time of "yes".
    const bool read = ReadSetting(&m_deviceName, "setup", "current_device", "") &&
                      ReadSetting(&m_language, "setup", "current_language", "english") &&
                      ReadSetting(&first, "setup", "first_time", "yes");
    m_firstTime = first == "yes";
    LoadDeviceSettings();
    return read;
}

bool VoSetup::LoadDeviceSettings()
{
    VoDevice* device = GetCurDevice();
    if (!device)
        return false;
    // Choices held in memory are written first, or the load after it would replace them with older
    // values from the file. A driver whose cards are not listed yet writes nothing, so its stored
    // values stand.
    device->SaveSettings();
    return device->LoadSettings();
}

bool VoSetup::SaveSettings()
{
    m_firstTime = false;
    // These three keys must be written before the console is told anything. A failure in a
    // driver's own section further down only turns the result to false.
    if (!WriteSetting("setup", "first_time", "no") ||
        !WriteSetting("setup", "current_language", "%s", m_language.GetString() ? m_language.GetString() : "") ||
        !WriteSetting("setup", "current_device", "%s", m_deviceName.GetString() ? m_deviceName.GetString() : ""))
        return false;
    NfCoreHost* host = NfCoreHost::Current();
    NfConsole* console = host ? host->GetConsole() : nullptr;
    VoDevice* device = GetCurDevice();
    if (console && device) {
        VoString file(256);
        file = device->GetFileName();
        file.TruncateBy('.');
        console->Execute("set device %s", file.GetString() ? file.GetString() : "");
        VoResolution mode;
        // A closed card gives no mode, and then neither the screen variables nor the card are set.
        if (VoCard* card = device->GetCurCard(); card && card->GetCurResolution(mode)) {
            console->Execute("set ingame_screen_width %u", mode.width);
            console->Execute("set ingame_screen_height %u", mode.height);
            console->Execute("set ingame_screen_depth %u", mode.depth);
            console->Execute("set device_card \"%s\"", card->GetName());
        }
    }
    if (console)
        console->Execute("load_language %s", m_language.GetString() ? m_language.GetString() : "");
    bool ok = true;
    // Goes on after a failure, so one driver does not keep the others from being saved. Drivers
    // that were never loaded have nothing to write.
    for (VoDevice* d = m_devices.head; d; d = d->link.next)
        if (!d->SaveSettings())
            ok = false;
    return ok;
}

bool VoSetup::ReadSetting(VoString* into, const char* section, const char* key, const char* def) const
{
    // The profile call writes straight into the string's buffer, so a missing one is refused here.
    if (!m_path.GetString() || !into || !into->GetBuffer() || !section || !key)
        return false;
    pl::GetPrivateProfileString(section, key, def, into->GetBuffer(), into->GetCapacity(), m_path.GetString());
    return true;
}

bool VoSetup::WriteSetting(const char* section, const char* key, const char* format, ...)
{
    if (!m_path.GetString() || !section || !key || !format)
        return false;
    char value[1024];
    va_list args;
    va_start(args, format);
    // At most 1023 characters and the closing zero fit. Names are passed as arguments of "%s", so
    // a percent sign in a card's name is plain text.
    vsnprintf(value, sizeof value, format, args);
    va_end(args);
    return pl::WritePrivateProfileString(section, key, value, m_path.GetString());
}

void VoSetup::ErrorMessage(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    pl::MessageBox("Error", text, pl::MbOk | pl::MbIconError);
}

void VoSetup::ErrorText(int textIndex, const char* argument)
{
    NfCoreHost* host = NfCoreHost::Current();
    const char* format = NfZone::GetText(host ? &host->GetZone() : nullptr, textIndex);
    char text[1024];
    // The language text is the format here. A null argument, as Open passes for text 283, becomes
    // an empty string.
    NfTextFormat::Format(text, sizeof text, format, {argument ? argument : ""});
    pl::MessageBox("Error", text, pl::MbOk | pl::MbIconError);
}
