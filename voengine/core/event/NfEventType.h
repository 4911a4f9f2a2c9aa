/*
 * Views an event record as a text and a 32-bit type id, each reached through the payload base by
 * its Field index. With no data members here, an NfEvent of this layout can be viewed through the
 * class by a pointer cast.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A type name of at most 63 characters and its network type id.
class NfEventType : public NfEventPayload<NfPayload::kType> {
public:
    enum Field : unsigned { kName, kTypeID };

    NfEventType(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    static constexpr unsigned kTextSize = SizeOf<kName>();
    const char* GetName() const { return Get<kName>(); }
    void SetName(const char* text) { Set<kName>(text); }
    int32_t GetTypeID() const { return Get<kTypeID>(); }
    void SetTypeID(int32_t v) { Set<kTypeID>(v); }
};
static_assert(sizeof(NfEventType) == sizeof(NfEvent), "a payload class adds no data members");
