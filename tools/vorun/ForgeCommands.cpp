/*
 * Adds the hidden "forge" console command and turns each of its subcommands into one event sent to
 * the server. ConsoleCommand refuses restricted calls and hands the others to Forge, which
 * requires a connected network game, parses the subcommand, finds the named player's aircraft
 * where one is needed and sends. The console is given this object as its callback until the
 * destructor removes the command, and m_main must outlive the object.
 */
#include "ForgeCommands.h"

#include "platform/cli/CommandLine.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/NfActor.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vorun {
namespace {

constexpr unsigned kForge = 1;
constexpr unsigned kLocalPlayer = 0xF0000000u;
constexpr unsigned kMission = 0xFE000000u;
// Limit in both directions; it keeps the later cast to int32_t exact.
constexpr long long kMostFrags = 1000000;

const char kUsage[] = "usage: forge frags N | killed PLAYER | damage PLAYER AMOUNT | health PLAYER VALUE | "
                      "kill PLAYER | impulse PLAYER VALUE\n";

// A number as a cheat would send it: any float, "nan" and "inf" too.
bool ReadAnyFloat(const char* text, float* out)
{
    // These words are matched in any case and before ParseFloat, so they give the special values
    // whatever that function makes of them. "-nan" is not among them and goes to ParseFloat.
    if (pl::EqualNoCase(text, "nan")) {
        *out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (pl::EqualNoCase(text, "inf") || pl::EqualNoCase(text, "-inf")) {
        *out = text[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    return cli::ParseFloat(text, out);
}

} // namespace

ForgeCommands::ForgeCommands(NfMain* main) : m_main(main)
{
    main->GetConsole()->AddCommand("forge", this, kForge, NFCMD_HIDDEN);
}

ForgeCommands::~ForgeCommands()
{
    // The console may already be gone when this runs, and then there is nothing to remove.
    if (NfConsole* console = m_main->GetConsole())
        console->DelCommand("forge");
}

// Returns true on every path, also for an id that is not its own and for a refused call.
bool ForgeCommands::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    if (id != kForge)
        return true;
    if (restricted) {
        m_main->Write("forge: not allowed here\n");
        return true;
    }
    Forge(argc, argv);
    return true;
}

NfActor* ForgeCommands::Aircraft(const char* name)
{
    NfServer* server = m_main->GetServer();
    // Passing null asks for the first player. The first name that matches, in any case, decides:
    // if that player has no aircraft the search stops, and without a server it ends as "no
    // player".
    for (NfPlayer* p = server ? server->GetNextPlayer(nullptr) : nullptr; p; p = server->GetNextPlayer(p)) {
        if (p->GetName() && pl::EqualNoCase(p->GetName(), name)) {
            if (NfActor* actor = p->GetPrimaryActor())
                return actor;
            m_main->Write("forge: %s has no aircraft\n", name);
            return nullptr;
        }
    }
    m_main->Write("forge: no player %s\n", name);
    return nullptr;
}

void ForgeCommands::Forge(int argc, char** argv)
{
    NfServer* server = m_main->GetServer();
    // Tested before the subcommand is looked at, so outside a network game even a mistyped one
    // gets this message and not the usage.
    if (!server || !server->IsConnected() || server->IsLocal()) {
        m_main->Write("forge: not a client of a network game\n");
        return;
    }
    // argv[0] is the subcommand and not "forge", so "damage Bob 50" has an argc of 3.
    const std::string what = argc > 0 ? argv[0] : "";
    float value = 0.0f;
    // Each branch tests the argument count, and the number where it takes a float, in its
    // condition; a wrong count or an unreadable float thus falls through to the usage at the end.
    if (what == "frags" && argc == 2) {
        long long frags = 0;
        if (!cli::ParseInt(argv[1], -kMostFrags, kMostFrags, &frags)) {
            m_main->Write("%s", kUsage);
            return;
        }
        NfEventInteger e(kLocalPlayer, EVENT_PLAYER_ADDFRAGS);
        e.SetValue(int32_t(frags));
        e.SendToServerOnly(server, true);
    } else if (what == "killed" && argc == 2) {
        // On null, Aircraft has already printed the reason, so the branches just return and the
        // "sent" line is skipped.
        NfActor* victim = Aircraft(argv[1]);
        if (!victim)
            return;
        // This event is addressed to the mission and carries the victim's UID as its value, while
        // the branches below address the victim itself.
        NfEventInteger e(kMission, EVENT_KILLED);
        e.SetValue(int32_t(victim->GetUID()));
        e.SendToServerOnly(server, true);
    } else if (what == "damage" && argc == 3 && ReadAnyFloat(argv[2], &value)) {
        NfActor* victim = Aircraft(argv[1]);
        if (!victim)
            return;
        NfPlayer* me = server->GetLocalPlayer();
        NfActor* mine = me ? me->GetPrimaryActor() : nullptr;
        NfEventDamage e(victim->GetUID(), EVENT_APPLYDAMAGE);
        e.SetDamage(value);
        // This peer may have no player or aircraft at the moment; the damage is then sent with
        // source 0.
        e.SetSourceUID(mine ? mine->GetUID() : 0u);
        e.SendToServerOnly(server, true);
    } else if (what == "health" && argc == 3 && ReadAnyFloat(argv[2], &value)) {
        NfActor* victim = Aircraft(argv[1]);
        if (!victim)
            return;
        NfEventFloat e(victim->GetUID(), EVENT_HEALTH_SET);
        e.SetValue(value);
        e.SendToServerOnly(server, true);
    } else if (what == "kill" && argc == 2) {
        NfActor* victim = Aircraft(argv[1]);
        if (!victim)
            return;
        NfEventBoolean e(victim->GetUID(), EVENT_ACTOR_KILL);
        e.SetValue(true);
        e.SendToServerOnly(server, true);
    } else if (what == "impulse" && argc == 3 && ReadAnyFloat(argv[2], &value)) {
        NfActor* victim = Aircraft(argv[1]);
        if (!victim)
            return;
        NfEventImpulse e(victim->GetUID(), EVENT_APPLYIMPULSE);
        e.SetPoint(victim->GetPos());
        // The same value goes on all three axes, so the push is longer than value by the root of
        // 3: 10 gives about 17.3.
        e.SetImpulse(EkCoord3d(value, value, value));
        e.SendToServerOnly(server, true);
    } else {
        m_main->Write("%s", kUsage);
        return;
    }
    // Reached only after a branch has sent its event; it tells nothing about what the server did
    // with it.
    m_main->Write("forge: %s sent\n", what.c_str());
}

} // namespace vorun
