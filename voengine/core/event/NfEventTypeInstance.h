/*
 * Views an event record as a pair of 32-bit numbers, a signed type id and an unsigned object id,
 * read and written through the payload base by Field index; the record itself holds all the data.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A network type id and an object id (EVENT_CREATETYPEINSTANCE).
class NfEventTypeInstance : public NfEventPayload<NfPayload::kTypeInstance> {
public:
    enum Field : unsigned { kTypeID, kUID };

    NfEventTypeInstance(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int32_t GetTypeID() const { return Get<kTypeID>(); }
    void SetTypeID(int32_t v) { Set<kTypeID>(v); }
    uint32_t GetUID() const { return Get<kUID>(); }
    void SetUID(uint32_t v) { Set<kUID>(v); }
};
static_assert(sizeof(NfEventTypeInstance) == sizeof(NfEvent), "a payload class adds no data members");
