#include "voengine/core/event/NfEventLayout.h"

#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventFields.h"
#include "voengine/core/event/NfEventTarget.h"
#include "voengine/core/files/NfBytes.h"

namespace {

// The payload each framework code carries; codes not listed carry only the
// header, or a payload of a class outside the framework that checks it
// itself. One code carries a different payload to the mission than to a
// player or an object, and two a different one to each class of object.
struct CodePayload {
    uint32_t code;
    NfPayload payload;
    NfPayload toMission;
};

constexpr CodePayload Carries(uint32_t code, NfPayload payload) { return {code, payload, payload}; }

constexpr CodePayload kCodePayloads[] = {
    Carries(EVENT_DELUID, NfPayload::kUID),
    Carries(EVENT_PLAYER_SETPRIMARYACTOR, NfPayload::kUID),
    Carries(EVENT_PLAYER_SETSECONDARYACTOR, NfPayload::kUID),
    Carries(EVENT_SPAWNED, NfPayload::kUID),
    Carries(EVENT_PLAYER_ACTIVATE, NfPayload::kInteger),
    Carries(EVENT_PLAYER_DEACTIVATE, NfPayload::kInteger),
    Carries(EVENT_PLAYER_TEAM_SET, NfPayload::kInteger),
    Carries(EVENT_PLAYER_TEAM_CHANGE, NfPayload::kInteger),
    Carries(EVENT_PLAYER_ADDFRAGS, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_PKILL, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_ACKILL, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_GUKILL, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_WUKILL, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_OTHERKILL, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_PDEATH, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_DEATH, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_FRIENDKILL, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_TECHSTAR, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_TECHCROSS, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_GLUE, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_PAINT, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_PLANS, NfPayload::kInteger),
    Carries(EVENT_PLAYER_STAT_KIT, NfPayload::kInteger),
    Carries(EVENT_ACTOR_ACTIVATE, NfPayload::kInteger),
    Carries(EVENT_ACTOR_DEACTIVATE, NfPayload::kInteger),
    Carries(EVENT_SETROOM, NfPayload::kInteger),
    Carries(EVENT_SET_TEAM, NfPayload::kInteger),
    Carries(EVENT_ACTOR_KILL, NfPayload::kBoolean),
    Carries(EVENT_TIME_SET, NfPayload::kInt64),
    Carries(EVENT_TIME_FORCE, NfPayload::kInt64),
    Carries(EVENT_TIME_ADVANCE, NfPayload::kInt64),
    Carries(EVENT_TIME_SET_REAL, NfPayload::kInt64),
    Carries(EVENT_CREATETYPEINSTANCE, NfPayload::kTypeInstance),
    Carries(EVENT_APPLYDAMAGE, NfPayload::kDamage),
    Carries(EVENT_SETPOS, NfPayload::kCoord3d),
    Carries(EVENT_PLAYER_CREATE, NfPayload::kPlayerClient),
    // Receivers of different classes read these at their own lengths (an
    // effect takes a push as a bare vector, a vehicle or a piece of
    // scenery a force with its axes flag; a speed is a float to an effect,
    // a vector to a pickup) and each checks its own: here only the shortest
    // any of them takes.
    Carries(EVENT_APPLYFORCE, NfPayload::kCoord3d),
    Carries(EVENT_SETSPEED, NfPayload::kFloat),
    Carries(EVENT_SETAXISROT, NfPayload::kAxisRotation),
    Carries(EVENT_SETQUATROT, NfPayload::kQuaternionRotation),
    Carries(EVENT_PYRO_SETPOSTRIGGER, NfPayload::kPosition),
    Carries(EVENT_PLAYER_SPAWN_REQ, NfPayload::kSpawn),
    Carries(EVENT_APPLYIMPULSE, NfPayload::kImpulse),
    Carries(EVENT_SETMATRIXROT, NfPayload::kMatrixRotation),
    Carries(EVENT_PLAYER_SPAWN, NfPayload::kOrientation),
    Carries(EVENT_PLAYER_NAME_SET, NfPayload::kString),
    Carries(EVENT_PLAYER_NAME_CHANGE, NfPayload::kString),
    Carries(EVENT_ACTOR_SETSKIN, NfPayload::kString),
    Carries(EVENT_SETNAME, NfPayload::kString),
    Carries(EVENT_TYPE_REQID, NfPayload::kString),
    Carries(EVENT_TYPE_REQDLL, NfPayload::kString),
    Carries(EVENT_TYPE_SETDLL, NfPayload::kString),
    Carries(EVENT_CONSOLE_VAR, NfPayload::kString),
    Carries(EVENT_CONSOLE_CMD, NfPayload::kString),
    Carries(EVENT_MISSION_SET, NfPayload::kString),
    Carries(EVENT_JOIN, NfPayload::kString),
    Carries(EVENT_MAP, NfPayload::kString),
    Carries(EVENT_WEAPON_USE, NfPayload::kString),
    Carries(EVENT_WEAPON_GIVE, NfPayload::kString),
    Carries(EVENT_ACTOR_SETSTICKER, NfPayload::kIntStr),
    Carries(EVENT_PLAYER_TYPE_SET, NfPayload::kType),
    Carries(EVENT_PLAYER_TYPE_CHANGE, NfPayload::kType),
    Carries(EVENT_TYPE_SETID, NfPayload::kType),
    Carries(EVENT_MESSAGE, NfPayload::kMessage),
    // A player or an object is told only that something entered or left;
    // the mission learns who and where.
    {EVENT_ENTER, NfPayload::kBare, NfPayload::k2Integers},
    {EVENT_EXIT, NfPayload::kBare, NfPayload::k2Integers},
};

constexpr uint32_t kMissionOwner = NfTargetOwner(TARGET_MISSION);

const NfEventShape& ShapeOf(uint32_t code, uint32_t target)
{
    for (const CodePayload& entry : kCodePayloads)
        if (entry.code == code)
            return NfShapeOf((target >> 24) == kMissionOwner ? entry.toMission : entry.payload);
    return NfShapeOf(NfPayload::kBare);
}

} // namespace

unsigned NfEventLayout::MinimumSize(uint32_t code, uint32_t target) { return ShapeOf(code, target).Length(); }

void NfEventLayout::TerminateTexts(unsigned char* record, unsigned length)
{
    if (length < NfEventShape::kHeaderSize)
        return;
    const NfEventShape& shape = ShapeOf(nfbytes::GetU32(record + 5), nfbytes::GetU32(record + 13));
    for (unsigned i = 0; i < shape.count; ++i) {
        const unsigned end = shape.Offset(i) + shape.fields[i].size;
        if (shape.fields[i].type == NfFieldType::kTextToEnd)
            record[length - 1] = 0;
        else if (shape.fields[i].type == NfFieldType::kText && length >= end)
            record[end - 1] = 0;
    }
}
