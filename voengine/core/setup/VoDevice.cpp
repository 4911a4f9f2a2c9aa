/*
 * Reads a driver module's name, then its cards and modes, without keeping the module open. Probe
 * stores the file name and the display name; Load later reopens the module by that file name,
 * makes a driver object, fills the card list through AddCard and lets each card read its modes.
 * After that only the records remain, and the settings methods work on them. LoadSettings calls
 * Load itself, so a probed driver needs no separate call before it.
 */
#include "voengine/core/setup/VoDevice.h"

#include "ek/render/device/GtDevice.h"
#include "platform/sys/Module.h"
#include "voengine/core/setup/VoSetup.h"

#include <cstring>

VoDevice::VoDevice(VoSetup* setup) : m_setup(setup) {}

VoDevice::~VoDevice()
{
    Unload();
    m_name.Destroy();
    m_file.Destroy();
    VoList<VoDevice>::Unlink(this);
}

std::string VoDevice::ModulePath() const
{
    // Folder "drivers" and file "gt1.dll" give "drivers/gt1.dll"; an empty folder leaves the bare
    // file name.
    std::string path = m_setup ? m_setup->GetDriverFolder() : std::string();
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + (m_file.GetString() ? m_file.GetString() : "");
}

bool VoDevice::Probe(const char* file)
{
    // Has to come before m_file is set, since Unload clears that field.
    Unload();
    if (!file)
        return false;
    m_file = file;
    void* module = pl::ModuleOpen(ModulePath().c_str());
    if (!module)
        return false;
    const auto* version = static_cast<const int32_t*>(pl::ModuleSymbol(module, "dllVer"));
    const auto* name = static_cast<const char*>(pl::ModuleSymbol(module, "dllName"));
    if (version && name && *version == GT_DLL_VERSION) {
        // The name points into the module's memory, so it is taken over before ModuleClose.
        m_name = name;
        m_probed = true;
    }
    pl::ModuleClose(module);
    return m_probed;
}

void VoDevice::Unload()
{
    if (m_module) {
        pl::ModuleClose(m_module);
        m_module = nullptr;
    }
    m_name.Destroy();
    m_file.Destroy();
    // Points into the card list deleted next, so it must not outlive it.
    m_current = nullptr;
    while (m_cards.head)
        delete m_cards.head; // unlinks itself
    m_probed = false;
}

bool VoDevice::AddCard(const char* name, void* device)
{
    auto* owner = static_cast<VoDevice*>(device);
    if (!owner)
        return false;
    owner->m_cards.LinkHead(new VoCard(owner, name));
    return true;
}

bool VoDevice::Load()
{
    // A filled list is kept as it is; an empty one makes the next call try the module again.
    if (m_cards.head)
        return true;
    const std::string path = ModulePath();
    void* module = pl::ModuleOpen(path.c_str());
    if (!module) {
        VoSetup::ErrorMessage("unable to load library %s!", m_file.GetString() ? m_file.GetString() : "");
        return false;
    }
    auto create = reinterpret_cast<GtDllCreate>(pl::ModuleSymbol(module, "dllCreate"));
    if (!create) {
        VoSetup::ErrorText(280, m_file.GetString());
        pl::ModuleClose(module);
        return false;
    }
    GtDevice* driver = create(module, nullptr);
    if (!driver) {
        VoSetup::ErrorText(281, m_name.GetString());
        // Without a driver object there is no Release to free the module, so it is closed
        // directly.
        pl::ModuleClose(module);
        return false;
    }
    if (!driver->EnumCards(&VoDevice::AddCard, this)) {
        VoSetup::ErrorText(282, m_name.GetString());
        while (m_cards.head)
            delete m_cards.head;
    } else {
        for (VoCard* card = m_cards.head; card;) {
            // Fetched before the delete, because a card's destructor clears its link and frees the
            // record.
            VoCard* next = card->link.next;
            if (!card->ReadResolutions(driver))
                delete card;
            card = next;
        }
    }
    // Releasing the driver object frees the module too.
    driver->Release(nullptr);
    // Set only after the cards that failed to open are gone, so it cannot point at a deleted one.
    // It is null when none is left.
    m_current = m_cards.head;
    return m_cards.head != nullptr;
}

bool VoDevice::LoadSettings()
{
    if (!m_probed)
        return false;
    Load();
    for (VoCard* card = m_cards.head; card; card = card->link.next)
        if (!card->LoadSettings())
            return false;
    VoString name(256);
    m_setup->ReadSetting(&name, m_name.GetString(), "device_card", "");
    // A stored name that fits no card, as on the first run, selects the head of the list.
    if (!SetCurCard(name.GetString()))
        m_current = m_cards.head;
    return true;
}

bool VoDevice::SaveSettings()
{
    if (!m_probed)
        return false;
    // Before Load has run there are no cards and no current card, so nothing is written and the
    // result is true. VoSetup::LoadDeviceSettings relies on this when it saves first.
    for (VoCard* card = m_cards.head; card; card = card->link.next)
        if (!card->SaveSettings())
            return false;
    if (m_current && !m_setup->WriteSetting(m_name.GetString(), "device_card", "%s", m_current->GetName()))
        return false;
    return true;
}

bool VoDevice::SetCurCard(const char* name)
{
    if (!m_probed || !name)
        return false;
    for (VoCard* card = m_cards.head; card; card = card->link.next)
        if (card->GetName() && std::strcmp(card->GetName(), name) == 0) {
            m_current = card;
            return true;
        }
    return false;
}

int VoDevice::GetCurCardIndex() const
{
    // 0 is the answer without a current card too. Of two cards with the same name the first one's
    // index is given, as only names are compared.
    if (!m_current || !m_current->GetName())
        return 0;
    int index = 0;
    for (VoCard* card = m_cards.head; card; card = card->link.next, ++index)
        if (card->GetName() && std::strcmp(card->GetName(), m_current->GetName()) == 0)
            return index;
    return 0;
}
