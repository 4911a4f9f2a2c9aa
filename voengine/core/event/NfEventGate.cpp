#include "voengine/core/event/NfEventGate.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleLine.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventTypeInstance.h"
#include "voengine/core/event/NfEventUID.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr unsigned kOwnerLocal = NfTargetOwner(TARGET_LOCAL_PLAYER);
constexpr unsigned kOwnerDatabase = NfTargetOwner(TARGET_DATABASE);
constexpr unsigned kOwnerEngine = NfTargetOwner(TARGET_ENGINE);
constexpr unsigned kOwnerServer = NfTargetOwner(TARGET_SERVER);
constexpr unsigned kOwnerMission = NfTargetOwner(TARGET_MISSION);
constexpr unsigned kOwnerMain = NfTargetOwner(TARGET_ROOT);

// Changes only the owner of an object makes: where it is, what it is called
// and is, who controls it, its health and allegiance, its computer pilot and
// its own state records (codes from EVENT_CUSTOM up). Interactions with
// another peer's object (damage, impulses, doors) are not among them.
bool IsOwnersChange(unsigned code)
{
    if (code >= EVENT_CUSTOM)
        return true;
    if (code >= EVENT_AI_ACTIVATE && code <= EVENT_AI_DROP_TASKS)
        return true;
    if (code >= EVENT_AI_STATE && code <= EVENT_AI_FOLLOW)
        return true;
    switch (code) {
    case EVENT_SETPOS:
    case EVENT_SETSPEED:
    case EVENT_SETAXISROT:
    case EVENT_SETMATRIXROT:
    case EVENT_SETQUATROT:
    case EVENT_SETROOM:
    case EVENT_SETNAME:
    case EVENT_SETTYPE:
    case EVENT_SETORIENTATION:
    case EVENT_SETCREATOR:
    case EVENT_SETDIMENSION:
    case EVENT_REFRESH_LOCAL:
    case EVENT_REFRESH_REMOTE:
    case EVENT_REFRESH_SERVER:
    case EVENT_ACTOR_ACTIVATE:
    case EVENT_ACTOR_DEACTIVATE:
    case EVENT_ACTOR_KILL:
    case EVENT_ACTOR_SETSKIN:
    case EVENT_ACTOR_SETSTICKER:
    case EVENT_ACTIVATE:
    case EVENT_DEACTIVATE:
    case EVENT_HEALTH_SET:
    case EVENT_HEALTH_BOOST:
    case EVENT_SET_TEAM:
    case EVENT_SET_SQUAD:
    case EVENT_SET_RANK:
    case EVENT_SET_PRIMATE_STATE:
    case EVENT_WEAPON_SETOWNER:
        return true;
    default:
        return false;
    }
}

NfEventGate::Rule ClientToMain(unsigned code)
{
    switch (code) {
    case EVENT_MISSION_REQ:
    case EVENT_ACTOR_SETSKIN:
    case EVENT_ACTOR_SETSTICKER:
        return NfEventGate::kAccept;
    case EVENT_CONSOLE_CMD:
    case EVENT_CONSOLE_VAR:
        return NfEventGate::kConsoleLine;
    default:
        return NfEventGate::kFramework;
    }
}

NfEventGate::Rule ClientToDatabase(unsigned code)
{
    switch (code) {
    case EVENT_TYPE_REQID:
    case EVENT_TYPE_REQDLL:
        return NfEventGate::kAccept;
    case EVENT_DATABASE_FLUSHIDS:
        return NfEventGate::kIdFlush;
    default:
        return NfEventGate::kFramework;
    }
}

NfEventGate::Rule ClientToServer(const NfEvent& event, unsigned player)
{
    switch (event.GetType()) {
    case EVENT_DELUID: {
        const NfEventUID* e = event.As<NfEventUID>();
        return e && (e->GetUID() >> 24) == player ? NfEventGate::kAccept : NfEventGate::kForeignObject;
    }
    case EVENT_CREATETYPEINSTANCE: {
        const NfEventTypeInstance* e = event.As<NfEventTypeInstance>();
        return e && (e->GetUID() >> 24) == player ? NfEventGate::kAccept : NfEventGate::kForeignObject;
    }
    case EVENT_PLAYER_CREATE:
        return NfEventGate::kPlayerCreate;
    case EVENT_PLAYER_ACTIVATE:
    case EVENT_PLAYER_DEACTIVATE: {
        const NfEventInteger* e = event.As<NfEventInteger>();
        return e && unsigned(e->GetValue()) == player ? NfEventGate::kAccept : NfEventGate::kActivateOther;
    }
    default:
        // Admission requests and the sender's own departure; the rest is
        // ignored by the server object.
        return NfEventGate::kAccept;
    }
}

NfEventGate::Rule ClientToObject(const NfEvent& event, unsigned player)
{
    const unsigned owner = event.GetTarget() >> 24;
    const unsigned code = event.GetType();
    if (owner != player)
        return IsOwnersChange(code) ? NfEventGate::kForeignObject : NfEventGate::kAccept;
    if (code == EVENT_ACTOR_ACTIVATE || code == EVENT_ACTOR_DEACTIVATE) {
        // Its own actor, for itself only.
        const NfEventInteger* e = event.As<NfEventInteger>();
        if (!e || unsigned(e->GetValue()) != player)
            return NfEventGate::kActivateOther;
    }
    return NfEventGate::kAccept;
}

bool IsScoreOrHealth(unsigned code)
{
    if (code >= EVENT_PLAYER_ADDFRAGS && code <= EVENT_PLAYER_STAT_FRIENDKILL)
        return true;
    switch (code) {
    case EVENT_KILLED:
    case EVENT_ACTOR_KILL:
    case EVENT_HEALTH_SET:
    case EVENT_HEALTH_BOOST:
    case EVENT_APPLYHEALTH:
        return true;
    default:
        return false;
    }
}

bool Finite(const EkCoord3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The object's owner is the sender itself (0 names no object: a damage
// without a source).
bool OwnedBy(unsigned uid, unsigned player) { return (uid >> 24) == player && (uid & 0xFFFFFF) != 0; }

} // namespace

NfEventGate::Rule NfEventGate::HostDecides(const NfEvent& event, int player)
{
    const unsigned me = unsigned(player);
    const unsigned target = event.GetTarget();
    const unsigned code = event.GetType();
    if (IsScoreOrHealth(code))
        return kHostDecides;
    if (code == EVENT_APPLYDAMAGE) {
        // A crash through solid geometry, which only the flying peer sees:
        // its own vehicle, by itself or nobody, a real amount.
        const NfEventDamage* e = event.As<NfEventDamage>();
        if (!e || !OwnedBy(target, me) || !std::isfinite(e->GetDamage()) || e->GetDamage() < 0.0f)
            return kHostDecides;
        const unsigned source = e->GetSourceUID();
        return source == 0 || OwnedBy(source, me) ? kAccept : kHostDecides;
    }
    if (code == EVENT_APPLYIMPULSE) {
        // A vehicle's bump moves the house's things and its own; another
        // player's aircraft moves only by the host's hits.
        const NfEventImpulse* e = event.As<NfEventImpulse>();
        if (!e || !Finite(e->GetPoint()) || !Finite(e->GetImpulse()))
            return kHostDecides;
        const unsigned owner = target >> 24;
        return owner == me || owner == kOwnerMission || owner == 0 ? kAccept : kHostDecides;
    }
    return kAccept;
}

NfEventGate::Rule NfEventGate::FromClient(NfEvent* event, int player)
{
    const Rule rule = OwnerRule(event, player);
    return rule == kAccept ? HostDecides(*event, player) : rule;
}

NfEventGate::Rule NfEventGate::OwnerRule(NfEvent* event, int player)
{
    if (!event || player <= 0 || player > 0xEF)
        return kOtherPlayer;
    const unsigned me = unsigned(player);
    unsigned target = event->GetTarget();
    if ((target >> 24) == kOwnerLocal) {
        target = (me << 24) | (target & 0xFFFFFF);
        event->SetTarget(target);
    }
    const unsigned owner = target >> 24;
    const unsigned low = target & 0xFFFFFF;
    const unsigned code = event->GetType();
    switch (owner) {
    case 0:
        return kAccept; // delivered to nobody
    case kOwnerMain:
        return ClientToMain(code);
    case kOwnerEngine:
        return kFramework;
    case kOwnerDatabase:
        return ClientToDatabase(code);
    case kOwnerServer:
        return ClientToServer(*event, me);
    case kOwnerMission:
        return low == 0 ? kAccept : ClientToObject(*event, me);
    default:
        if (low != 0)
            return ClientToObject(*event, me);
        // Another player's record: it may only be asked for its state.
        return owner == me || code == EVENT_INIT_REQ ? kAccept : kOtherPlayer;
    }
}

bool NfEventGate::IsModeValue(const char* value)
{
    // A mode is a module's base name; the variables it owns are named after
    // it, so a value that is not a plain word would open others.
    if (!value || !*value || std::strlen(value) > kMaxModeName)
        return false;
    for (const char* c = value; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_')
            return false;
    return true;
}

bool NfEventGate::IsNetworkVariable(const char* name, NfConsole* console)
{
    if (!name || !*name)
        return false;
    for (const char* allowed : {"netuserlevel", "netlevel", "nl_checksum"})
        if (pl::EqualNoCase(name, allowed))
            return true;
    const char* mode = console ? console->GetStringVariable("gamemode") : nullptr;
    if (!IsModeValue(mode))
        return false;
    // Only "<mode>_..." belongs to the mode: "versus" must not reach
    // "versusx" nor a mode "p" the variable "playername".
    const size_t n = std::strlen(mode);
    if (std::strlen(name) <= n + 1 || name[n] != '_')
        return false;
    for (size_t i = 0; i < n; ++i)
        if (pl::AsciiLower(static_cast<unsigned char>(name[i])) != pl::AsciiLower(static_cast<unsigned char>(mode[i])))
            return false;
    return true;
}

NfEventGate::Rule NfEventGate::FromHost(const NfEvent& event, NfConsole* console)
{
    const unsigned owner = event.GetTarget() >> 24;
    const unsigned code = event.GetType();
    if (owner == kOwnerEngine)
        return kFramework;
    if (owner == kOwnerDatabase)
        return code == EVENT_TYPE_SETID || code == EVENT_TYPE_SETDLL || code == EVENT_DATABASE_FLUSHIDS ? kAccept
                                                                                                       : kFramework;
    if (owner != kOwnerMain)
        return kAccept;
    switch (code) {
    case EVENT_PLAYER_REQ_WAIT:
    case EVENT_PLAYER_REQ_GRANTED:
    case EVENT_MISSION_SET:
    case EVENT_MISSION_CHANGE:
        return kAccept;
    case EVENT_CONSOLE_VAR: {
        // The root runs "set %s" with the text: the variable is the first
        // argument of that line, read the way the console will read it.
        const NfEventString* e = event.As<NfEventString>();
        if (!e)
            return kConsoleVariable;
        char line[NfConsoleLine::kMaxLine + 1];
        std::snprintf(line, sizeof line, "set %s", e->GetString());
        NfConsoleLine parsed;
        if (parsed.Parse(line) != NfConsoleLine::kCommand || parsed.GetArgc() < 1 ||
            !pl::EqualNoCase(parsed.GetWord(), "set"))
            return kConsoleVariable;
        const char* name = parsed.GetArgv()[0];
        // The host names its mode first, so that the mode's settings that
        // follow are taken.
        if (pl::EqualNoCase(name, "gamemode"))
            return parsed.GetArgc() == 2 && IsModeValue(parsed.GetArgv()[1]) ? kAccept : kConsoleVariable;
        return IsNetworkVariable(name, console) ? kAccept : kConsoleVariable;
    }
    case EVENT_CONSOLE_CMD:
        return kConsoleLine;
    default:
        return kFramework;
    }
}

const char* NfEventGate::Describe(Rule rule)
{
    switch (rule) {
    case kAccept:
        return "accepted";
    case kConsoleLine:
        return "a console line";
    case kConsoleVariable:
        return "a console variable that is no network setting";
    case kFramework:
        return "a framework event";
    case kOtherPlayer:
        return "an event for another player";
    case kForeignObject:
        return "a change to an object it does not own";
    case kPlayerCreate:
        return "a player of its own choosing";
    case kIdFlush:
        return "a flush of the type ids";
    case kActivateOther:
        return "the activation of another player";
    case kHostDecides:
        return "a score, kill, damage or health only the host decides";
    case kRuleCount:
        break;
    }
    return "?";
}
