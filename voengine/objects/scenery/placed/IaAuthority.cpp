/*
 * Decides whether a scenery object may act on an event. Codes outside the operating list pass, and
 * so does everything on a peer where the object is not the server's. On the server an operating
 * event needs sender 0 or the host player's id; others are refused and counted, and printed only
 * when the sender's bit is not yet set.
 */
#include "voengine/objects/scenery/placed/IaAuthority.h"

#include "voengine/core/console/NfOutput.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfTypeInstance.h"

#include <cstdio>

bool IaAuthority::IsOperating(uint32_t code)
{
    switch (code) {
    case EVENT_TARGETHIT:
    case EVENT_APPLYDAMAGE:
    case EVENT_PROJECTILE_IMPACT:
    case EVENT_ACTIVATE:
    case EVENT_DEACTIVATE:
    case EVENT_IA_SETOPEN:
    case EVENT_IA_SETCLOSED:
    case EVENT_IA_OPEN:
    case EVENT_IA_CLOSE:
    case EVENT_IA_CLEARED:
    case EVENT_IA_LOCK:
    case EVENT_IA_KEY:
    case EVENT_IA_UNLOCK:
    case EVENT_IA_DOWN:
    case EVENT_CUSTOM:
        return true;
    default:
        return false;
    }
}

bool IaAuthority::Admit(const NfTypeInstance& object, const NfEvent& event)
{
    if (!IsOperating(event.GetType()) || !object.IsServer())
        return true;
    // The player is in the bits above the low 24: sender 0x03000012 comes from player 3.
    const unsigned from = event.GetSender() >> 24;
    NfMain* main = object.GetMain();
    NfServer* server = main ? main->GetServer() : nullptr;
    NfPlayer* host = server ? server->GetLocalPlayer() : nullptr;
    // Without a local player on the server, only sender 0 gets through.
    if (from == 0 || (host && from == host->GetID()))
        return true;
    ++m_refusals;
    // The mask keeps the shift below 64, the width at which it would become undefined.
    const uint64_t bit = uint64_t(1) << (from & 63);
    if (!(m_reported & bit)) {
        m_reported |= bit;
        const char* format = "%s: %s from player %u refused: only the host operates the house's scenery; more "
                             "are dropped silently";
        char line[256];
        std::snprintf(line, sizeof line, format, object.Name().GetString(), event.GetTypeName(), from);
        // On this peer's own console: tests run several peers in one process.
        if (main)
            main->Write("\x01%s\x07\n", line);
        else
            NfPrintError("%s", line);
    }
    return false;
}
