#pragma once
#include "voengine/core/event/NfEvent.h"

#include <cstdint>

// The task codes: what a computer pilot is asked to do.
enum AIEVENT : uint32_t {
    AIEVENT_ATTACK_ACTOR = EVENT_AI + 1,
    AIEVENT_GOTO_POSITION = EVENT_AI + 2,
    AIEVENT_FOLLOW_ROUTE = EVENT_AI + 3,
};

// A task request for a vehicle's AI. Requests travel between peers like any
// event, so this is a wire format (little-endian):
//   0  17  event header (target: the vehicle whose AI gets the task)
//  17   7  reserved
//  24   4  f32 priority (1.0)
//  28   4  reserved
//  32   8  i64 inactive time, ms: how long it may wait while another runs
//  40   8  i64 active time, ms: how long it may run once selected
//  48   1  discard-interrupted flag: drop it when another task takes over
//  49   1  discard-completed flag: drop it when it is completed
//  50   6  reserved
// A time above kNeverMs never runs out. The payload of each task follows
// (see the records below).
class VoAItaskEvent : public NfEvent {
public:
    static constexpr unsigned kLength = 56;
    static constexpr int64_t kDefaultTimeMs = 10000;
    static constexpr int64_t kNeverMs = 999000;

    VoAItaskEvent(unsigned target, AIEVENT code) : VoAItaskEvent(target, code, kLength) {}

    static bool IsTaskCode(uint32_t code) { return code >= AIEVENT_ATTACK_ACTOR && code <= AIEVENT_FOLLOW_ROUTE; }
    // The record length each task code has.
    static unsigned LengthOf(uint32_t code);

    float GetPriority() const { return GetF32(24); }
    void SetPriority(float p) { SetF32(24, p); }
    int64_t GetInactiveTime() const { return GetI64(32); }
    void SetInactiveTime(int64_t ms) { SetI64(32, ms); }
    int64_t GetActiveTime() const { return GetI64(40); }
    void SetActiveTime(int64_t ms) { SetI64(40, ms); }
    bool GetDiscardInterrupted() const { return GetU8(48) != 0; }
    void SetDiscardInterrupted(bool on) { SetU8(48, on ? 1 : 0); }
    bool GetDiscardCompleted() const { return GetU8(49) != 0; }
    void SetDiscardCompleted(bool on) { SetU8(49, on ? 1 : 0); }

    // A request from outside: exactly its code's length, a finite priority
    // and, for a go-to task, a finite position. reason says what was wrong.
    static bool Check(const NfEvent* e, const char** reason);

protected:
    VoAItaskEvent(unsigned target, AIEVENT code, unsigned length) : NfEvent(target, NFEVENT(code))
    {
        SetSize(length);
        SetReliable(true);
        SetPriority(1.0f);
        SetInactiveTime(kDefaultTimeMs);
        SetActiveTime(kDefaultTimeMs);
        SetDiscardInterrupted(true);
        SetDiscardCompleted(true);
    }
};
static_assert(sizeof(VoAItaskEvent) == sizeof(NfEvent), "a payload class adds no data members");

// Attack an actor (the uid) or follow the route (the loop flag in the low
// byte): two 32-bit values after the task header, the second unused.
class VoAItaskEventInteger : public VoAItaskEvent {
public:
    static constexpr unsigned kLength = 64;
    VoAItaskEventInteger(unsigned target, AIEVENT code) : VoAItaskEvent(target, code, kLength) {}

    int32_t GetValue() const { return GetI32(56); }
    void SetValue(int32_t v) { SetI32(56, v); }
    int32_t GetSecond() const { return GetI32(60); }
    void SetSecond(int32_t v) { SetI32(60, v); }
    uint32_t GetUID() const { return GetU32(56); }
    void SetUID(uint32_t uid) { SetU32(56, uid); }
    bool GetFlag() const { return GetU8(56) != 0; }
    void SetFlag(bool on) { SetI32(56, on ? 1 : 0); }
};
static_assert(sizeof(VoAItaskEventInteger) == sizeof(NfEvent), "a payload class adds no data members");
using VoAItaskEventBoolean = VoAItaskEventInteger;
using VoAItaskEvent2Integers = VoAItaskEventInteger;

// Go to a position: x, y, z and the room id of the destination.
class VoAItaskEventCoord3d : public VoAItaskEvent {
public:
    static constexpr unsigned kLength = 72;
    VoAItaskEventCoord3d(unsigned target, AIEVENT code) : VoAItaskEvent(target, code, kLength) {}

    EkCoord3d GetPosition() const { return GetCoord(56); }
    void SetPosition(const EkCoord3d& p) { SetCoord(56, p); }
    int32_t GetRoomId() const { return GetI32(68); }
    void SetRoomId(int32_t id) { SetI32(68, id); }
};
static_assert(sizeof(VoAItaskEventCoord3d) == sizeof(NfEvent), "a payload class adds no data members");
using VoAItaskEventPosition = VoAItaskEventCoord3d;
