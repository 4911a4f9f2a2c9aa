/*
 * Builds two reset events, engine then root, and hands each to the caller's function.
 */
#include "voengine/core/time/NfTimeReset.h"

#include "voengine/core/event/NfEvents.h"

void NfTimeReset::Send(const Deliver& deliver)
{
    NfEvent engine(TARGET_ENGINE, EVENT_TIME_RESET);
    deliver(engine);
    NfEvent root(TARGET_ROOT, EVENT_TIME_RESET);
    deliver(root);
}
