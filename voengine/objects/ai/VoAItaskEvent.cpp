/*
 * Decides whether an event may be handled as a task request: its code must be known, its size must
 * be exactly that of the code's record, and its floating-point fields must be finite.
 */
#include "voengine/objects/ai/VoAItaskEvent.h"

#include <cmath>

unsigned VoAItaskEvent::LengthOf(uint32_t code)
{
    switch (code) {
    case AIEVENT_ATTACK_ACTOR:
    case AIEVENT_FOLLOW_ROUTE:
        return VoAItaskEventInteger::kLength;
    case AIEVENT_GOTO_POSITION:
        return VoAItaskEventCoord3d::kLength;
    default:
        return 0;
    }
}

bool VoAItaskEvent::Check(const NfEvent* e, const char** reason)
{
    const char* why = nullptr;
    // The order matters: the size is compared before priority or position is read, so those reads
    // stay within the record. On success the reason is set to null.
    if (!e || !IsTaskCode(e->GetType()))
        why = "not a task";
    else if (unsigned(e->GetSize()) != LengthOf(e->GetType()))
        why = "wrong length for its task";
    else if (!std::isfinite(static_cast<const VoAItaskEvent*>(e)->GetPriority()))
        why = "priority not finite";
    else if (uint32_t(e->GetType()) == AIEVENT_GOTO_POSITION) {
        const EkCoord3d p = static_cast<const VoAItaskEventCoord3d*>(e)->GetPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            why = "position not finite";
    }
    if (reason)
        *reason = why;
    return why == nullptr;
}
