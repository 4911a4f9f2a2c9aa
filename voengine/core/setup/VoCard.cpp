/*
 * Lists the display modes of one card through the driver's enumeration callback and keeps the
 * chosen mode as three plain numbers. ReadResolutions has to succeed first, since loading, saving
 * and choosing by index refuse a closed card. Because the choice is a copy and not a pointer into
 * the mode list, freeing the modes leaves nothing dangling. The settings are read and written
 * through the VoSetup that owns the card's device.
 */
#include "voengine/core/setup/VoCard.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtResolution.h"
#include "voengine/core/setup/VoDevice.h"
#include "voengine/core/setup/VoSetup.h"

#include <cstdio>
#include <string>

namespace {

// The "system.ini" section of a driver's card.
std::string CardSection(const VoDevice* device, const VoString& card)
{
    // Null names become empty text, because a std::string must not be built from a null pointer.
    std::string section = device->GetName() ? device->GetName() : "";
    section += '.';
    section += card.GetString() ? card.GetString() : "";
    return section;
}

} // namespace

VoCard::VoCard(VoDevice* device, const char* name) : m_device(device)
{
    m_name = name ? name : "";
}

VoCard::~VoCard()
{
    FreeResolutions();
    m_name.Destroy();
    VoList<VoCard>::Unlink(this);
}

bool VoCard::ReadResolutions(GtDevice* driver)
{
    // Starting from an empty list keeps a second read from adding the same modes again.
    FreeResolutions();
    if (!driver || !m_name.GetString())
        return false;
    if (!driver->Open(m_name.GetString()))
        return false;
    if (!driver->EnumResolutions(&VoCard::AddResolution, this, 0)) {
        // The callback may have linked some modes before the enumeration failed; they are dropped
        // so that a closed card has none.
        FreeResolutions();
        return false;
    }
    m_open = true;
    return true;
}

void VoCard::FreeResolutions()
{
    while (m_modes.head)
        delete m_modes.head; // unlinks itself
    m_open = false;
}

bool VoCard::AddResolution(GtResolution* mode, void* card)
{
    // The pointer is the `this` that ReadResolutions handed to EnumResolutions. Linking at the
    // head makes the mode reported last number 0.
    auto* owner = static_cast<VoCard*>(card);
    if (!owner || !mode)
        return false;
    auto* r = new VoResolution(unsigned(mode->width), unsigned(mode->height), unsigned(mode->bitsPerPixel));
    owner->m_modes.LinkHead(r);
    return true;
}

bool VoCard::Matches(const VoResolution& mode, unsigned w, unsigned h, unsigned d) const
{
    // A request for 640x480 with depth 0 fits both a 16 and a 32 bit mode, so the list order
    // decides between them.
    return mode.width == w && mode.height == h && (d == 0 || mode.depth == d);
}

bool VoCard::LoadSettings()
{
    if (!m_open || !m_device || !m_device->GetSetup())
        return false;
    const VoSetup* setup = m_device->GetSetup();
    const std::string section = CardSection(m_device, m_name);
    VoString text(32);
    setup->ReadSetting(&text, section.c_str(), "screen_width", "640");
    const unsigned w = unsigned(text.ConvertToInt());
    setup->ReadSetting(&text, section.c_str(), "screen_height", "480");
    const unsigned h = unsigned(text.ConvertToInt());
    setup->ReadSetting(&text, section.c_str(), "screen_depth", "0");
    const unsigned d = unsigned(text.ConvertToInt());
    // A stored mode that the card does not offer falls through to the head of the list, so the
    // current mode is one from the list.
    if (SetCurResolution(VoResolution(w, h, d)))
        return true;
    if (!m_modes.head)
        return false;
    m_width = m_modes.head->width, m_height = m_modes.head->height, m_depth = m_modes.head->depth;
    return true;
}

bool VoCard::SaveSettings()
{
    if (!m_open || !m_device || !m_device->GetSetup())
        return false;
    VoSetup* setup = m_device->GetSetup();
    const std::string section = CardSection(m_device, m_name);
    // The chain stops at the first failed write, leaving the later keys as they were.
    return setup->WriteSetting(section.c_str(), "screen_width", "%u", m_width) &&
           setup->WriteSetting(section.c_str(), "screen_height", "%u", m_height) &&
           setup->WriteSetting(section.c_str(), "screen_depth", "%u", m_depth);
}

bool VoCard::SetCurResolution(unsigned index)
{
    if (!m_open)
        return false;
    // The value -1, passed as unsigned, turns back into -1 here; At then gives null and the
    // current mode stays.
    const VoResolution* r = m_modes.At(int(index));
    if (!r)
        return false;
    m_width = r->width, m_height = r->height, m_depth = r->depth;
    return true;
}

bool VoCard::SetCurResolution(const VoResolution& mode)
{
    for (VoResolution* r = m_modes.head; r; r = r->link.next)
        if (Matches(*r, mode.width, mode.height, mode.depth)) {
            // The depth comes from the mode found, not from the request, so a requested 0 is
            // replaced by a real depth.
            m_width = r->width, m_height = r->height, m_depth = r->depth;
            return true;
        }
    return false;
}

bool VoCard::GetCurResolution(VoResolution& out) const
{
    if (!m_open)
        return false;
    out.width = m_width;
    out.height = m_height;
    out.depth = m_depth;
    return true;
}

int VoCard::GetCurResolutionIndex() const
{
    int index = 0;
    for (VoResolution* r = m_modes.head; r; r = r->link.next, ++index)
        if (Matches(*r, m_width, m_height, m_depth))
            return index;
    // 0 also stands for "no match" and for an empty list, so a caller has to check the list
    // itself.
    return 0;
}
