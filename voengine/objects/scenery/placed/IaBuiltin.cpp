/*
 * Gives built-in scenery types their name, module path and sounds, and reads the time step out of
 * refresh events for their objects.
 */
#include "voengine/objects/scenery/placed/IaBuiltin.h"

#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfActorType.h"
#include "voengine/core/event/VoEventCheck.h"

namespace iabuiltin {

void Name(NfType* type, const char* name)
{
    type->SetName(name);
    type->SetModulePath(NfType::kInternal);
}

void Sound(NfActorType* type, const char* sample, int slot, float minRadius, float maxRadius, bool loop)
{
    // Volume, pitch and fades keep the defaults of Settings.
    VoActorSample::Settings s;
    s.minRadius = minRadius;
    s.maxRadius = maxRadius;
    s.loop = loop;
    new VoActorSample(type, sample, slot, s); // the type's sample list owns it
}

bool IsRefresh(uint32_t code)
{
    return code == EVENT_REFRESH_LOCAL || code == EVENT_REFRESH_REMOTE || code == EVENT_REFRESH_SERVER;
}

bool Elapsed(const NfEvent* event, int64_t* ms)
{
    const NfEventInt64* e = voevent::Exact<NfEventInt64>(event);
    // On failure *ms is left untouched, so callers must test the result. A value of 2500 is
    // accepted but delivered as 1000.
    if (!e || !IsRefresh(e->GetType()) || e->GetValue() < 0)
        return false;
    *ms = e->GetValue() > kMaxStepMs ? kMaxStepMs : e->GetValue();
    return true;
}

} // namespace iabuiltin
