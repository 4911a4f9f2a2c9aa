#pragma once
#include <cstdint>

// The payload shapes of the framework's events, field by field: the one
// place that says where each field of a record lies. A field's offset is
// the header size plus the sizes of the fields before it, so the offsets
// follow from the order and the types here and are written nowhere else.
// The payload classes read and write their fields through this table, and
// NfEventLayout takes from it the smallest length of each code's records
// and where their texts lie. The shapes are the bytes that travel to peers
// and into record files: a change here is a change of the wire format.

enum class NfFieldType : uint8_t {
    kFlag,   // one byte, 0 or 1
    kByte,   // one unsigned byte
    kInt32,  // little-endian, signed
    kUint32, // little-endian, unsigned (object ids, handles)
    kFloat,  // IEEE single, little-endian
    kInt64,  // little-endian, signed
    kCoord,  // three floats: x, y, z
    kText,   // a NUL-terminated text in a field of fixed size
    // A text at least its size long that runs to the record's end; only
    // records whose length varies with their text carry it.
    kTextToEnd,
};

struct NfEventField {
    NfFieldType type;
    uint16_t size;
};

namespace nffield {

constexpr NfEventField kFlag{NfFieldType::kFlag, 1};
constexpr NfEventField kByte{NfFieldType::kByte, 1};
constexpr NfEventField kInt32{NfFieldType::kInt32, 4};
constexpr NfEventField kUint32{NfFieldType::kUint32, 4};
constexpr NfEventField kFloat{NfFieldType::kFloat, 4};
constexpr NfEventField kInt64{NfFieldType::kInt64, 8};
constexpr NfEventField kCoord{NfFieldType::kCoord, 12};
constexpr NfEventField Text(uint16_t size) { return {NfFieldType::kText, size}; }
constexpr NfEventField TextToEnd(uint16_t size) { return {NfFieldType::kTextToEnd, size}; }

} // namespace nffield

// One per payload class, in the order of kEventShapes; kMessage is the shape
// of a chat message, which any of the three string classes may carry.
enum class NfPayload : uint8_t {
    kBare,
    kBoolean,
    kUID,
    kInteger,
    kFloat,
    kPropertyBoolean,
    kInt64,
    kTypeInstance,
    kDamage,
    k2Integers,
    kPropertyInteger,
    kPropertyFloat,
    kPropertyString,
    kCoord3d,
    kPlayerClient,
    kPosition,
    kForce,
    kAxisRotation,
    kQuaternionRotation,
    kSpawn,
    kImpulse,
    kProjectile,
    kMatrixRotation,
    kExplosion,
    kOrientation,
    kString,
    kIntStr,
    kType,
    kString128,
    kString256,
    kMessage,
    kCount,
};

struct NfEventShape {
    static constexpr unsigned kHeaderSize = 17;
    static constexpr unsigned kMaxFields = 8;

    NfPayload payload;
    unsigned count;
    NfEventField fields[kMaxFields];

    constexpr unsigned Offset(unsigned field) const
    {
        unsigned offset = kHeaderSize;
        for (unsigned i = 0; i < field && i < count; ++i)
            offset += fields[i].size;
        return offset;
    }
    // The record's length, and for a text running to the end the smallest.
    constexpr unsigned Length() const { return Offset(count); }
};

namespace nffield {

// A shape from its fields in record order.
template <class... Fields> constexpr NfEventShape Shape(NfPayload payload, Fields... fields)
{
    static_assert(sizeof...(Fields) <= NfEventShape::kMaxFields, "a shape holds at most kMaxFields fields");
    return NfEventShape{payload, unsigned(sizeof...(Fields)), {fields...}};
}

} // namespace nffield

inline constexpr NfEventShape kEventShapes[] = {
    nffield::Shape(NfPayload::kBare),
    nffield::Shape(NfPayload::kBoolean, nffield::kFlag),
    nffield::Shape(NfPayload::kUID, nffield::kUint32),
    nffield::Shape(NfPayload::kInteger, nffield::kInt32),
    nffield::Shape(NfPayload::kFloat, nffield::kFloat),
    nffield::Shape(NfPayload::kPropertyBoolean, nffield::kInt32, nffield::kFlag),
    nffield::Shape(NfPayload::kInt64, nffield::kInt64),
    nffield::Shape(NfPayload::kTypeInstance, nffield::kInt32, nffield::kUint32),
    nffield::Shape(NfPayload::kDamage, nffield::kFloat, nffield::kUint32),
    nffield::Shape(NfPayload::k2Integers, nffield::kInt32, nffield::kInt32),
    nffield::Shape(NfPayload::kPropertyInteger, nffield::kInt32, nffield::kInt32),
    nffield::Shape(NfPayload::kPropertyFloat, nffield::kInt32, nffield::kFloat),
    nffield::Shape(NfPayload::kPropertyString, nffield::kInt32, nffield::kUint32),
    nffield::Shape(NfPayload::kCoord3d, nffield::kCoord),
    nffield::Shape(NfPayload::kPlayerClient, nffield::kUint32, nffield::kInt32, nffield::kInt32),
    nffield::Shape(NfPayload::kPosition, nffield::kCoord, nffield::kInt32),
    nffield::Shape(NfPayload::kForce, nffield::kCoord, nffield::kInt32),
    nffield::Shape(NfPayload::kAxisRotation, nffield::kFloat, nffield::kFloat, nffield::kFloat, nffield::kInt32),
    nffield::Shape(NfPayload::kQuaternionRotation, nffield::kFloat, nffield::kFloat, nffield::kFloat,
                   nffield::kFloat),
    nffield::Shape(NfPayload::kSpawn, nffield::kInt32, nffield::kCoord, nffield::kInt32, nffield::kFloat),
    nffield::Shape(NfPayload::kImpulse, nffield::kCoord, nffield::kCoord),
    nffield::Shape(NfPayload::kProjectile, nffield::kCoord, nffield::kCoord, nffield::kInt32, nffield::kUint32,
                   nffield::kUint32),
    nffield::Shape(NfPayload::kMatrixRotation, nffield::kCoord, nffield::kCoord, nffield::kCoord, nffield::kFloat,
                   nffield::kFloat),
    nffield::Shape(NfPayload::kExplosion, nffield::kCoord, nffield::kCoord, nffield::kInt32, nffield::kUint32,
                   nffield::kFloat, nffield::kFloat, nffield::kFloat, nffield::kByte),
    nffield::Shape(NfPayload::kOrientation, nffield::kCoord, nffield::kCoord, nffield::kCoord, nffield::kCoord,
                   nffield::kFloat, nffield::kFloat, nffield::kInt32),
    nffield::Shape(NfPayload::kString, nffield::Text(64)),
    nffield::Shape(NfPayload::kIntStr, nffield::kInt32, nffield::Text(64)),
    nffield::Shape(NfPayload::kType, nffield::Text(64), nffield::kInt32),
    nffield::Shape(NfPayload::kString128, nffield::Text(128)),
    nffield::Shape(NfPayload::kString256, nffield::Text(256)),
    nffield::Shape(NfPayload::kMessage, nffield::TextToEnd(64)),
};

constexpr const NfEventShape& NfShapeOf(NfPayload payload) { return kEventShapes[unsigned(payload)]; }

namespace nffield {

constexpr bool InOrder()
{
    for (unsigned i = 0; i < unsigned(NfPayload::kCount); ++i)
        if (unsigned(kEventShapes[i].payload) != i)
            return false;
    return true;
}
static_assert(sizeof kEventShapes / sizeof kEventShapes[0] == unsigned(NfPayload::kCount),
              "one shape per payload");
static_assert(InOrder(), "kEventShapes lists the shapes in NfPayload order");

} // namespace nffield
