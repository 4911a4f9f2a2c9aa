#pragma once
#include "voengine/core/setup/VoCard.h"
#include "voengine/core/setup/VoList.h"
#include "voengine/core/console/VoString.h"

#include <string>

class VoSetup;

// One render-driver module of the driver folder: its display name, its
// cards and the card chosen. The module is loaded only briefly: to read
// its exports (Probe) and to list cards and modes (Load).
class VoDevice {
public:
    explicit VoDevice(VoSetup* setup);
    ~VoDevice();
    VoDevice(const VoDevice&) = delete;
    VoDevice& operator=(const VoDevice&) = delete;

    // Accepted when the module exports dllVer 59 and dllName.
    bool Probe(const char* file);
    void Unload();
    // Lists the cards and their modes (once).
    bool Load();
    bool LoadSettings();
    bool SaveSettings();
    bool SetCurCard(const char* name);
    int GetCurCardIndex() const;
    // The driver settings dialog; true when it ends with OK.
    bool Configure();
    // The enumeration callback: a new card at the head of the list.
    static bool AddCard(const char* name, void* device);

    bool IsProbed() const { return m_probed; }
    const char* GetName() const { return m_name.GetString(); }
    const char* GetFileName() const { return m_file.GetString(); }
    VoList<VoCard>& GetCards() { return m_cards; }
    VoCard* GetCurCard() const { return m_current; }
    void SetCurCard(VoCard* card) { m_current = card; }
    VoSetup* GetSetup() const { return m_setup; }

    VoListLink<VoDevice> link;

private:
    friend class VoCard;
    std::string ModulePath() const;

    bool m_probed = false;
    void* m_module = nullptr;
    VoString m_name;
    VoString m_file;
    VoList<VoCard> m_cards;
    VoCard* m_current = nullptr;
    VoSetup* m_setup;
};
