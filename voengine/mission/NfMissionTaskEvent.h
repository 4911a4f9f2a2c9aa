#pragma once
#include "voengine/core/event/NfEvent.h"

#include <cstdint>

// The AI task requests a mission script sends to a vehicle, in the layout
// the vehicles' task scheduler reads (little-endian, packed):
//
//   0  17  event header (target: the vehicle)
//   24  4  f32 priority
//   32  8  i64 inactive life, ms: how long the request may wait
//   40  8  i64 active life, ms: how long the task may run once chosen
//   48  1  discard when interrupted
//   49  1  discard when completed
//   56 ..  the task's payload: an i32 (the target's uid, or the loop flag
//          in its low byte) and a spare i32 (64 bytes in all), or a
//          position (3 x f32) and a room id (72 bytes in all)
//
// Reserved bytes stay zero.
class NfMissionTaskEvent : public NfEvent {
public:
    // The task codes above EVENT_AI.
    static constexpr uint32_t kAttackActor = EVENT_AI + 1;
    static constexpr uint32_t kGotoPosition = EVENT_AI + 2;
    static constexpr uint32_t kFollowRoute = EVENT_AI + 3;
    static constexpr unsigned kWordLength = 64;
    static constexpr unsigned kPositionLength = 72;
    static constexpr unsigned kLength = kWordLength;
    // Longer lives never run out; what a script gives is kept within this.
    static constexpr int64_t kMaxLife = int64_t(1) << 52;

    // Priority 1, both lives 10 s, both discard flags set.
    NfMissionTaskEvent(unsigned target, uint32_t code) : NfEvent(target, NFEVENT(code))
    {
        SetSize(code == kGotoPosition ? kPositionLength : kWordLength);
        SetPriority(1.0f);
        SetInactiveLife(10000);
        SetActiveLife(10000);
        SetDiscardInterrupted(true);
        SetDiscardCompleted(true);
    }

    float GetPriority() const { return GetF32(24); }
    void SetPriority(float p) { SetF32(24, p); }
    int64_t GetInactiveLife() const { return GetI64(32); }
    void SetInactiveLife(int64_t ms) { SetI64(32, ms); }
    int64_t GetActiveLife() const { return GetI64(40); }
    void SetActiveLife(int64_t ms) { SetI64(40, ms); }
    bool GetDiscardInterrupted() const { return GetU8(48) != 0; }
    void SetDiscardInterrupted(bool on) { SetU8(48, on ? 1 : 0); }
    bool GetDiscardCompleted() const { return GetU8(49) != 0; }
    void SetDiscardCompleted(bool on) { SetU8(49, on ? 1 : 0); }
    int32_t GetWord() const { return GetI32(56); }
    void SetWord(int32_t v) { SetI32(56, v); }
    // The go-to task's destination.
    EkCoord3d GetPosition() const { return GetCoord(56); }
    void SetPosition(const EkCoord3d& p) { SetCoord(56, p); }
    int32_t GetRoomId() const { return GetI32(68); }
    void SetRoomId(int32_t id) { SetI32(68, id); }

    // Seconds of a script as milliseconds: cut toward zero, kept within
    // +-kMaxLife (a NaN is 0), so that no value overflows the conversion.
    static int64_t LifeFromSeconds(float seconds)
    {
        const double ms = double(seconds) * 1000.0;
        if (!(ms == ms))
            return 0;
        if (ms >= double(kMaxLife))
            return kMaxLife;
        if (ms <= -double(kMaxLife))
            return -kMaxLife;
        return int64_t(ms);
    }
};
static_assert(sizeof(NfMissionTaskEvent) == sizeof(NfEvent), "a payload class adds no data members");

// A point of a vehicle's AI route (EVENT_AI_ADD_ROUTE_POINT, 36 bytes): the
// point's index at 20 (17-19 reserved) and its position at 24.
class NfMissionRoutePointEvent : public NfEvent {
public:
    static constexpr unsigned kLength = 36;

    explicit NfMissionRoutePointEvent(unsigned target) : NfEvent(target, EVENT_AI_ADD_ROUTE_POINT)
    {
        SetSize(kLength);
    }
    int32_t GetIndex() const { return GetI32(20); }
    void SetIndex(int32_t index) { SetI32(20, index); }
    EkCoord3d GetPosition() const { return GetCoord(24); }
    void SetPosition(const EkCoord3d& p) { SetCoord(24, p); }
};
static_assert(sizeof(NfMissionRoutePointEvent) == sizeof(NfEvent), "a payload class adds no data members");
