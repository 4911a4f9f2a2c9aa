/*
 * Chooses the single opcode that turns a value of one script type into another, by a switch on the
 * source type and then the target. Pairs that are not listed are invalid, and no chain is tried:
 * string to float and float to coordinate both exist, yet string to coordinate is refused.
 */
#include "voengine/mission/script/VoConversion.h"

#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VoTypes.h"

namespace {
VoConversion One(int opcode)
{
    return VoConversion{true, 1, opcode, 0};
}

const VoConversion kInvalid{false, 0, 0, 0};
} // namespace

VoConversion VoGetConversion(int from, int to)
{
    // Tested before the switch, so equal types are valid without an opcode even when the switch
    // does not list them.
    if (from == to)
        return VoConversion{true, 0, 0, 0};
    switch (from) {
    case VOTYPE_INTEGER:
        switch (to) {
        case VOTYPE_FLOAT:
            return One(VOP_ITOF);
        case VOTYPE_STRING:
            return One(VOP_ITOA);
        case VOTYPE_COORD3D:
            return One(VOP_ITOC3D);
        default:
            return kInvalid;
        }
    case VOTYPE_FLOAT:
        switch (to) {
        case VOTYPE_INTEGER:
            return One(VOP_FTOI);
        case VOTYPE_STRING:
            return One(VOP_FTOA);
        case VOTYPE_COORD3D:
            return One(VOP_FTOC3D);
        default:
            return kInvalid;
        }
    case VOTYPE_STRING:
        switch (to) {
        case VOTYPE_INTEGER:
            return One(VOP_ATOI);
        case VOTYPE_FLOAT:
            return One(VOP_ATOF);
        default:
            return kInvalid;
        }
    case VOTYPE_TRIGGER:
        // Unlike the results of One, this one has 2 as its second field and carries the trigger
        // type in the last.
        if (to == VOTYPE_INTEGER)
            return VoConversion{true, 2, VOP_UDTOI, VOTYPE_TRIGGER};
        return kInvalid;
    default:
        return kInvalid;
    }
}
