#pragma once

// One input of the mode event fuzz target, as the target and the replay of
// its kept inputs feed it: the first byte picks how the dogfight mission
// gets the event (as an event addressed to it, or as one of the local
// player's while it has no aircraft) and whether a tick follows; the rest
// is an event record as a peer sends it. Every text, size and id a handler
// reads must be checked: anything but a clean refusal or a sane change is a
// finding.
#include "modes/dogfight/DogfightMission.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/root/NfMain.h"

#include <cstddef>
#include <cstdint>

namespace modefeed {

enum Flags : uint8_t { kAsPlayerEvent = 1, kThenTick = 2 };
constexpr int64_t kTickMs = 250;

inline void Feed(NfMain* main, DogfightMission* mission, const uint8_t* data, size_t size)
{
    if (!main || !mission || size < 1)
        return;
    NfEvent event(0, EVENT_DELUID);
    if (!NfEvent::Decode(data + 1, size - 1, &event))
        return;
    event.SetTarget(0xFE000000u);
    if (data[0] & kAsPlayerEvent)
        mission->ProcessPlayerEvent(&event);
    else
        event.Process(main);
    if ((data[0] & kThenTick) && main->GetCurrentMission() == mission)
        mission->Refresh(kTickMs);
}

} // namespace modefeed
