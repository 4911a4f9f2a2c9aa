/*
 * Packs what a receiver needs to start a projectile into one fixed-length record; the constructor
 * fills in none of the five fields.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A projectile's launch: start, velocity, start room id, creator and target
// object ids.
class NfEventProjectile : public NfEventPayload<NfPayload::kProjectile> {
public:
    enum Field : unsigned { kStart, kVelocity, kRoomID, kCreator, kTargetUID };

    NfEventProjectile(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    EkCoord3d GetStart() const { return Get<kStart>(); }
    void SetStart(const EkCoord3d& v) { Set<kStart>(v); }
    EkCoord3d GetVelocity() const { return Get<kVelocity>(); }
    void SetVelocity(const EkCoord3d& v) { Set<kVelocity>(v); }
    int32_t GetRoomID() const { return Get<kRoomID>(); }
    void SetRoomID(int32_t v) { Set<kRoomID>(v); }
    // Object ids are unsigned because the top byte names the owner: 0xFE000002, object 2 of the
    // mission's heap, would turn negative as an int32_t.
    uint32_t GetCreator() const { return Get<kCreator>(); }
    void SetCreator(uint32_t v) { Set<kCreator>(v); }
    uint32_t GetTargetUID() const { return Get<kTargetUID>(); }
    void SetTargetUID(uint32_t v) { Set<kTargetUID>(v); }
};
static_assert(sizeof(NfEventProjectile) == sizeof(NfEvent), "a payload class adds no data members");
