#pragma once
#include "voengine/core/event/NfEvent.h"

#include <cmath>

// The common front of the built-in scenery's state records: EVENT_CUSTOM
// addressed to the object, three reserved bytes after the header (neither
// written nor read), the sender's serial at 20 and the type's fields after
// it, each at its own offset. A receiver takes a record only when it has
// exactly its type's length and every float in it is finite.
class IaStateRecord : public NfEvent {
public:
    static constexpr unsigned kSerialOffset = 20;
    static constexpr unsigned kFieldsOffset = 24;

    unsigned GetSerial() const { return GetU32(kSerialOffset); }
    void SetSerial(unsigned serial) { SetU32(kSerialOffset, serial); }

protected:
    IaStateRecord(unsigned target, unsigned length) : NfEvent(target, EVENT_CUSTOM) { SetSize(length); }

    float Float(unsigned offset) const { return GetF32(offset); }
    void SetFloat(unsigned offset, float v) { SetF32(offset, v); }
    bool Flag(unsigned offset) const { return GetU8(offset) != 0; }
    void SetFlag(unsigned offset, bool on) { SetU8(offset, on ? 1 : 0); }

    // The event as record class T: exactly T's length and its floats
    // (count of them from byte 24) finite.
    template <class T> static const T* TakeAs(const NfEvent* e, unsigned floats)
    {
        if (!e || e->GetType() != EVENT_CUSTOM || e->GetSize() != int(T::kLength))
            return nullptr;
        const T* r = static_cast<const T*>(e);
        for (unsigned i = 0; i < floats; ++i)
            if (!std::isfinite(r->Float(kFieldsOffset + 4 * i)))
                return nullptr;
        return r;
    }
};
static_assert(sizeof(IaStateRecord) == sizeof(NfEvent), "a payload class adds no data members");
