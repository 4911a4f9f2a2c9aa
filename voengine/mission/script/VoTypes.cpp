/*
 * Stateless lookups that map value type codes to their printed names and cell counts, and type
 * keyword tokens to type codes.
 */
#include "voengine/mission/script/VoTypes.h"

#include "voengine/mission/script/VocToken.h"

const char* VoTypeName(int type)
{
    switch (type) {
    case VOTYPE_INTEGER:
        return "integer";
    case VOTYPE_FLOAT:
        return "float";
    case VOTYPE_STRING:
        return "string";
    case VOTYPE_COORD3D:
        return "coord3d";
    case VOTYPE_TRIGGER:
        return "trigger";
    // VOTYPE_NONE and VOTYPE_UNTYPED end up here too, so a message about either one prints
    // "unknown".
    default:
        return "unknown";
    }
}

int VoTypeCells(int type)
{
    return type == VOTYPE_COORD3D ? 3 : 1;
}

eTypes VoTypeOfKeyword(int token)
{
    switch (token) {
    case VOC_TYPE_STRING:
        return VOTYPE_STRING;
    case VOC_TYPE_INT:
        return VOTYPE_INTEGER;
    case VOC_TYPE_FLOAT:
        return VOTYPE_FLOAT;
    case VOC_TYPE_COORD3D:
        return VOTYPE_COORD3D;
    case VOC_TYPE_TRIGGER:
        return VOTYPE_TRIGGER;
    default:
        return VOTYPE_NONE;
    }
}
