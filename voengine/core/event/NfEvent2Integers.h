/*
 * Views an event's payload as two integers placed by the k2Integers shape, at bytes 17 and 21 of a
 * 25-byte record.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// Two signed 32-bit values.
class NfEvent2Integers : public NfEventPayload<NfPayload::k2Integers> {
public:
    // Indexes into the shape's field list, so their order must match it.
    enum Field : unsigned { kFirst, kSecond };

    NfEvent2Integers(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int32_t GetFirst() const { return Get<kFirst>(); }
    void SetFirst(int32_t v) { Set<kFirst>(v); }
    int32_t GetSecond() const { return Get<kSecond>(); }
    void SetSecond(int32_t v) { Set<kSecond>(v); }
};
static_assert(sizeof(NfEvent2Integers) == sizeof(NfEvent), "a payload class adds no data members");
