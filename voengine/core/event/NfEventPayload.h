/*
 * Turns a compile-time description of a record into typed field access. The shape chosen by P
 * gives the length set on construction, and a field number selects an offset and a type, which in
 * turn select the base event's accessor to call. A derived class therefore holds no layout of its
 * own, and a shape change reaches its accessors on the next build.
 */
#pragma once
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventFields.h"

// What a field of each type reads as and is written from.
template <NfFieldType T> struct NfFieldValue;
template <> struct NfFieldValue<NfFieldType::kFlag> { using Type = bool; };
template <> struct NfFieldValue<NfFieldType::kByte> { using Type = uint8_t; };
template <> struct NfFieldValue<NfFieldType::kInt32> { using Type = int32_t; };
template <> struct NfFieldValue<NfFieldType::kUint32> { using Type = uint32_t; };
template <> struct NfFieldValue<NfFieldType::kFloat> { using Type = float; };
template <> struct NfFieldValue<NfFieldType::kInt64> { using Type = int64_t; };
template <> struct NfFieldValue<NfFieldType::kCoord> { using Type = EkCoord3d; };
// The to-the-end text type has no entry here, so Get and Set do not compile for such a field; the
// last branch of each thus serves fixed-size texts.
template <> struct NfFieldValue<NfFieldType::kText> { using Type = const char*; };

// The base of the payload class of shape P: the record's length and every
// field's place and type come from P's entry in kEventShapes. A payload
// class names its fields in an enum in the shape's order and reads and
// writes them with Get<Field>() and Set<Field>(value).
template <NfPayload P> class NfEventPayload : public NfEvent {
public:
    // The whole record, header included. NfEventLayout::MinimumSize takes its figure from the same
    // Length(), so the two agree for a code listed with this shape.
    static constexpr unsigned kLength = NfShapeOf(P).Length();

protected:
    NfEventPayload(unsigned target, NFEVENT type) : NfEvent(target, type) { SetSize(kLength); }

    // Counts from the start of the record, not from the end of the header. A field number past the
    // shape's count stops the build.
    template <unsigned F> static constexpr unsigned OffsetOf()
    {
        static_assert(F < NfShapeOf(P).count, "the shape has no such field");
        return NfShapeOf(P).Offset(F);
    }
    template <unsigned F> static constexpr NfFieldType TypeOf()
    {
        static_assert(F < NfShapeOf(P).count, "the shape has no such field");
        return NfShapeOf(P).fields[F].type;
    }
    template <unsigned F> static constexpr unsigned SizeOf() { return NfShapeOf(P).fields[F].size; }
    template <unsigned F> using ValueOf = typename NfFieldValue<TypeOf<F>()>::Type;

    // The branches must be if constexpr: with a plain if, each return would have to convert to
    // this one field's type, and a vector does not become a bool. A flag reads as true for any
    // non-zero byte, so 2 counts as true, though Set writes only 0 or 1.
    template <unsigned F> ValueOf<F> Get() const
    {
        constexpr NfFieldType type = TypeOf<F>();
        constexpr unsigned offset = OffsetOf<F>();
        if constexpr (type == NfFieldType::kFlag)
            return GetU8(offset) != 0;
        else if constexpr (type == NfFieldType::kByte)
            return GetU8(offset);
        else if constexpr (type == NfFieldType::kInt32)
            return GetI32(offset);
        else if constexpr (type == NfFieldType::kUint32)
            return GetU32(offset);
        else if constexpr (type == NfFieldType::kFloat)
            return GetF32(offset);
        else if constexpr (type == NfFieldType::kInt64)
            return GetI64(offset);
        else if constexpr (type == NfFieldType::kCoord)
            return GetCoord(offset);
        else
            return GetText(offset, SizeOf<F>());
    }

    template <unsigned F> void Set(ValueOf<F> value)
    {
        constexpr NfFieldType type = TypeOf<F>();
        constexpr unsigned offset = OffsetOf<F>();
        if constexpr (type == NfFieldType::kFlag)
            SetU8(offset, value ? 1 : 0);
        else if constexpr (type == NfFieldType::kByte)
            SetU8(offset, value);
        else if constexpr (type == NfFieldType::kInt32)
            SetI32(offset, value);
        else if constexpr (type == NfFieldType::kUint32)
            SetU32(offset, value);
        else if constexpr (type == NfFieldType::kFloat)
            SetF32(offset, value);
        else if constexpr (type == NfFieldType::kInt64)
            SetI64(offset, value);
        else if constexpr (type == NfFieldType::kCoord)
            SetCoord(offset, value);
        else
            SetText(offset, SizeOf<F>(), value);
    }
};
