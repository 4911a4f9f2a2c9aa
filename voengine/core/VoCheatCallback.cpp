/*
 * The default cheat handler answers false to every code.
 */
#include "voengine/core/VoCheatCallback.h"

bool VoCheatCallback::CheatCode(unsigned) { return false; }
