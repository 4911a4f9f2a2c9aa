/*
 * Supplies the defaults a handler inherits: integer 0, no predefined text.
 */
#include "voengine/mission/script/VoFunctionCall.h"

VoFunctionCall::~VoFunctionCall() = default;

int VoFunctionCall::UserDefinedToInt(eTypes, void*)
{
    return 0;
}

const char* VoFunctionCall::GetPredef(const char*)
{
    return nullptr;
}
