/*
 * Packs everything that describes one explosion into a 62-byte record, each accessor reaching its
 * field through the kExplosion shape.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// An explosion: position, direction (the surface normal), room id, creator,
// radius, complexity, maximum damage and a flag byte.
class NfEventExplosion : public NfEventPayload<NfPayload::kExplosion> {
public:
    // Each value is an index into that shape, whose offsets add up the sizes before it: kRoomID is
    // field 2, so it lies at 17 + 12 + 12 = 41. Reordering these names without the shape would
    // make accessors read other fields' bytes.
    enum Field : unsigned { kPosition, kDirection, kRoomID, kCreator, kRadius, kComplexity, kMaxDamage, kFlag };

    NfEventExplosion(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    EkCoord3d GetPosition() const { return Get<kPosition>(); }
    void SetPosition(const EkCoord3d& v) { Set<kPosition>(v); }
    EkCoord3d GetDirection() const { return Get<kDirection>(); }
    void SetDirection(const EkCoord3d& v) { Set<kDirection>(v); }
    int32_t GetRoomID() const { return Get<kRoomID>(); }
    void SetRoomID(int32_t v) { Set<kRoomID>(v); }
    uint32_t GetCreator() const { return Get<kCreator>(); }
    void SetCreator(uint32_t v) { Set<kCreator>(v); }
    float GetRadius() const { return Get<kRadius>(); }
    void SetRadius(float v) { Set<kRadius>(v); }
    float GetComplexity() const { return Get<kComplexity>(); }
    void SetComplexity(float v) { Set<kComplexity>(v); }
    float GetMaxDamage() const { return Get<kMaxDamage>(); }
    void SetMaxDamage(float v) { Set<kMaxDamage>(v); }
    // Declared as a plain byte in the shape, not as a 0 or 1 flag, so the full range 0 to 255 is
    // kept.
    uint8_t GetFlag() const { return Get<kFlag>(); }
    void SetFlag(uint8_t v) { Set<kFlag>(v); }
};
static_assert(sizeof(NfEventExplosion) == sizeof(NfEvent), "a payload class adds no data members");
