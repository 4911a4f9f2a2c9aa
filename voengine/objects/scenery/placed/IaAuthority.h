#pragma once
#include <cstdint>

class NfEvent;
class NfTypeInstance;

// Who may operate a built-in scenery object. The scenery belongs to the
// host: on the host only its own hits, timers and script (events built
// here, sender 0 or the host's player) open, close, break, lock or move an
// object; an event of that kind sent by a client is dropped with one error
// line per object and client. Clients take what the host broadcasts.
class IaAuthority {
public:
    // Codes that change a scenery object's state.
    static bool IsOperating(uint32_t code);
    // True when the object may act on the event here.
    bool Admit(const NfTypeInstance& object, const NfEvent& event);
    int GetRefusals() const { return m_refusals; }

private:
    // One bit per client slot already reported.
    uint64_t m_reported = 0;
    int m_refusals = 0;
};
