/*
 * Recognises chat lines, limits how many a peer may send, and puts the host's name for the sender
 * in front of the text.
 */
#include "voengine/core/session/NfChatLine.h"

#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventString128.h"
#include "voengine/core/event/NfEventString256.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr unsigned kMissionOwner = NfTargetOwner(TARGET_MISSION);
} // namespace

bool NfChatLine::Allowance::Take(int64_t now)
{
    // The window starts with a line, not on a fixed beat: after five lines from 10000 on, a sixth
    // is refused until 15000. A clock that went back also opens a new window, so a peer isn't
    // locked out.
    if (now - windowStart >= kWindowMs || now < windowStart) {
        windowStart = now;
        used = 0;
    }
    if (used >= kBurst)
        return false;
    ++used;
    return true;
}

bool NfChatLine::Is(const NfEvent& event)
{
    return event.GetType() == EVENT_MESSAGE && (event.GetTarget() >> 24) == kMissionOwner;
}

void NfChatLine::Rename(NfEvent* event, const char* name)
{
    auto rewrite = [name](const char* old, auto* e) {
        const char* said = std::strstr(old, " : ");
        // A copy, because old points into the event's own text, which SetString overwrites.
        const std::string text = said ? said + 3 : old;
        char line[512];
        // At most 30 bytes of the name are kept.
        std::snprintf(line, sizeof line, "%.30s : %s", name ? name : "", text.c_str());
        e->SetString(line);
    };
    if (NfEventString256* e = event->As<NfEventString256>())
        rewrite(e->GetString(), e);
    else if (NfEventString128* e = event->As<NfEventString128>())
        rewrite(e->GetString(), e);
    else if (NfEventString* e = event->As<NfEventString>())
        rewrite(e->GetString(), e);
}
