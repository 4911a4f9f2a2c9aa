/*
 * Default handler for a typed word: ignores the id and answers false until a subclass overrides
 * it.
 */
#include "voengine/core/console/VoCheatCallback.h"

bool VoCheatCallback::CheatCode(unsigned) { return false; }
