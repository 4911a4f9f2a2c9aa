#include "voengine/core/event/NfEventLayout.h"

#include "voengine/core/event/NfEventCode.h"

namespace {

// Payload shapes, by their class's length and texts.
enum Shape {
    kBare,          // NfEvent, 17
    kBoolean,       // 18
    kWord,          // one 32-bit value: NfEventUID, NfEventInteger, NfEventFloat, 21
    kTwoWords,      // NfEventInt64, NfEventTypeInstance, NfEventDamage, NfEvent2Integers, 25
    kCoord,         // NfEventCoord3d, 29
    kPlayerClient,  // 29
    kPosition,      // NfEventPosition, NfEventForce, NfEventAxisRotation, NfEventQuaternionRotation, 33
    kFortyOne,      // NfEventSpawn, NfEventImpulse, 41
    kMatrix,        // NfEventMatrixRotation, 61
    kOrientation,   // 77
    kString,        // NfEventString: char[64] at 17, 81
    kIntStr,        // int32, char[64] at 21, 85
    kType,          // char[64] at 17, int32, 85
    kMessage,       // NfEventString, 128 or 256: the text runs to the end
    kEnterExit,     // bare to a player, two integers to the mission
};

Shape ShapeOf(uint32_t code)
{
    switch (code) {
    case EVENT_DELUID:
    case EVENT_PLAYER_SETPRIMARYACTOR:
    case EVENT_PLAYER_SETSECONDARYACTOR:
    case EVENT_SPAWNED:
    case EVENT_PLAYER_ACTIVATE:
    case EVENT_PLAYER_DEACTIVATE:
    case EVENT_PLAYER_TEAM_SET:
    case EVENT_PLAYER_TEAM_CHANGE:
    case EVENT_PLAYER_ADDFRAGS:
    case EVENT_PLAYER_STAT_PKILL:
    case EVENT_PLAYER_STAT_ACKILL:
    case EVENT_PLAYER_STAT_GUKILL:
    case EVENT_PLAYER_STAT_WUKILL:
    case EVENT_PLAYER_STAT_OTHERKILL:
    case EVENT_PLAYER_STAT_PDEATH:
    case EVENT_PLAYER_STAT_DEATH:
    case EVENT_PLAYER_STAT_FRIENDKILL:
    case EVENT_PLAYER_STAT_TECHSTAR:
    case EVENT_PLAYER_STAT_TECHCROSS:
    case EVENT_PLAYER_STAT_GLUE:
    case EVENT_PLAYER_STAT_PAINT:
    case EVENT_PLAYER_STAT_PLANS:
    case EVENT_PLAYER_STAT_KIT:
    case EVENT_ACTOR_ACTIVATE:
    case EVENT_ACTOR_DEACTIVATE:
    case EVENT_SETROOM:
    case EVENT_SET_TEAM:
        return kWord;
    case EVENT_ACTOR_KILL:
        return kBoolean;
    case EVENT_TIME_SET:
    case EVENT_TIME_FORCE:
    case EVENT_TIME_ADVANCE:
    case EVENT_TIME_SET_REAL:
    case EVENT_CREATETYPEINSTANCE:
    case EVENT_APPLYDAMAGE:
        return kTwoWords;
    case EVENT_SETPOS:
        return kCoord;
    case EVENT_PLAYER_CREATE:
        return kPlayerClient;
    case EVENT_APPLYFORCE:
    case EVENT_SETAXISROT:
    case EVENT_SETQUATROT:
    case EVENT_PYRO_SETPOSTRIGGER:
        return kPosition;
    case EVENT_PLAYER_SPAWN_REQ:
    case EVENT_APPLYIMPULSE:
        return kFortyOne;
    case EVENT_SETMATRIXROT:
        return kMatrix;
    case EVENT_PLAYER_SPAWN:
        return kOrientation;
    case EVENT_PLAYER_NAME_SET:
    case EVENT_PLAYER_NAME_CHANGE:
    case EVENT_ACTOR_SETSKIN:
    case EVENT_SETNAME:
    case EVENT_TYPE_REQID:
    case EVENT_TYPE_REQDLL:
    case EVENT_TYPE_SETDLL:
    case EVENT_CONSOLE_VAR:
    case EVENT_CONSOLE_CMD:
    case EVENT_MISSION_SET:
    case EVENT_JOIN:
    case EVENT_MAP:
    case EVENT_WEAPON_USE:
    case EVENT_WEAPON_GIVE:
        return kString;
    case EVENT_ACTOR_SETSTICKER:
        return kIntStr;
    case EVENT_PLAYER_TYPE_SET:
    case EVENT_PLAYER_TYPE_CHANGE:
    case EVENT_TYPE_SETID:
        return kType;
    case EVENT_MESSAGE:
        return kMessage;
    case EVENT_ENTER:
    case EVENT_EXIT:
        return kEnterExit;
    default:
        return kBare;
    }
}

} // namespace

unsigned NfEventLayout::MinimumSize(uint32_t code, uint32_t target)
{
    switch (ShapeOf(code)) {
    case kBare:
        return 17;
    case kBoolean:
        return 18;
    case kWord:
        return 21;
    case kTwoWords:
        return 25;
    case kCoord:
    case kPlayerClient:
        return 29;
    case kPosition:
        return 33;
    case kFortyOne:
        return 41;
    case kMatrix:
        return 61;
    case kOrientation:
        return 77;
    case kString:
    case kMessage:
        return 81;
    case kIntStr:
    case kType:
        return 85;
    case kEnterExit:
        return (target >> 24) == 0xFE ? 25 : 17;
    }
    return 17;
}

void NfEventLayout::TerminateTexts(unsigned char* record, unsigned length)
{
    if (length < 17)
        return;
    const uint32_t code = uint32_t(record[5]) | (uint32_t(record[6]) << 8) | (uint32_t(record[7]) << 16) |
                          (uint32_t(record[8]) << 24);
    switch (ShapeOf(code)) {
    case kString:
    case kType:
        if (length >= 81)
            record[17 + 63] = 0;
        break;
    case kIntStr:
        if (length >= 85)
            record[21 + 63] = 0;
        break;
    case kMessage:
        record[length - 1] = 0;
        break;
    default:
        break;
    }
}
