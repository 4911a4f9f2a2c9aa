#pragma once
#include "voengine/objects/VoBodyRecord.h"

// An interactive object's replicated state (EVENT_CUSTOM, 80 bytes): the
// body record alone. It keeps a serial at 20 like every other body record,
// so that a late unreliable record cannot move an object back; the body
// fields therefore start at 24, as in the vehicle's record.
class VoInteractiveStateEvent : public VoBodyRecord {
public:
    static constexpr unsigned kLength = VoBodyRecord::kBodyEnd;

    explicit VoInteractiveStateEvent(unsigned target = 0) : VoBodyRecord(target, kLength) {}

    // Exactly this long with a finite body, else null.
    static const VoInteractiveStateEvent* Take(const NfEvent* e)
    {
        if (!e || e->GetSize() != int(kLength))
            return nullptr;
        const VoInteractiveStateEvent* r = static_cast<const VoInteractiveStateEvent*>(e);
        return r->GetBodyState().IsSane() ? r : nullptr;
    }
};
static_assert(sizeof(VoInteractiveStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
