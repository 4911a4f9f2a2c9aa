#pragma once
#include "voengine/core/setup/VoList.h"
#include "voengine/core/setup/VoResolution.h"
#include "voengine/core/console/VoString.h"

class GtDevice;
class VoDevice;
struct GtResolution;

// One graphics card of a render driver, with the display modes it offers
// and the one chosen. Its settings live in the "system.ini" section
// "<driver>.<card>".
class VoCard {
public:
    // Linked at the head of the driver's card list.
    VoCard(VoDevice* device, const char* name);
    ~VoCard();
    VoCard(const VoCard&) = delete;
    VoCard& operator=(const VoCard&) = delete;

    // Opens the card on the driver object and lists its modes; the card is
    // open when that works.
    bool ReadResolutions(GtDevice* driver);
    // Deletes every mode; the card is closed.
    void FreeResolutions();
    // The stored mode (or the first one) becomes current; false for a
    // closed card or one without modes.
    bool LoadSettings();
    // Writes the current mode; true when all three keys were written.
    bool SaveSettings();
    bool SetCurResolution(unsigned index);
    // The first mode of that width and height (and depth, unless the
    // request's is 0).
    bool SetCurResolution(const VoResolution& mode);
    bool GetCurResolution(VoResolution& out) const;
    int GetCurResolutionIndex() const;
    // The enumeration callback: a new mode at the head of the card's list.
    static bool AddResolution(GtResolution* mode, void* card);

    bool IsOpen() const { return m_open; }
    const char* GetName() const { return m_name.GetString(); }
    const VoList<VoResolution>& GetResolutions() const { return m_modes; }
    VoDevice* GetDevice() const { return m_device; }

    VoListLink<VoCard> link;

private:
    bool Matches(const VoResolution& mode, unsigned w, unsigned h, unsigned d) const;

    bool m_open = false;
    VoString m_name;
    VoList<VoResolution> m_modes;
    VoListLink<VoCard> m_second;
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_depth = 0;
    VoDevice* m_device;
};
