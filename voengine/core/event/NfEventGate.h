#pragma once

#include <cstddef>

class NfConsole;
class NfEvent;

// What events from other peers may do. The host checks every event a
// client sends: a client changes only what it owns (its player record, the
// objects of its own id heap) and never the framework itself; a client
// checks what the host sends to its framework root and type database. The
// rest of the game (damage to others' actors, opening doors, the mission's
// own events) passes: the receivers decide about those.
class NfEventGate {
public:
    enum Rule : int {
        kAccept = 0,
        kConsoleLine,     // a console line to run: never from a peer
        kConsoleVariable, // a variable that is not one of the game's network settings
        kFramework,       // an event for the framework root, world container or database not meant for peers
        kOtherPlayer,     // an event for another player's record
        kForeignObject,   // an owner's change to an object of another id heap
        kPlayerCreate,    // a player record with an id of the sender's choosing
        kIdFlush,         // the type ids every peer agrees on, flushed
        kActivateOther,   // another player's record or actor activated or deactivated
        kHostDecides,     // a score, kill, death, damage or health only the host's own judgement gives
        kRuleCount
    };

    // An event a client sent to the host, its sender already stamped with
    // the client's player id. A target of 0xF0 (the local player) is
    // readdressed to that player, as the client would have done.
    static Rule FromClient(NfEvent* event, int player);
    // Scores, kills, deaths, health, damage and pushes come from the host's
    // own judgement (the hits it computed), never from a client's say-so: a
    // client may only report damage its own vehicle took by itself (a crash)
    // and push what is not another player's. Applied to an event the
    // owner rules of FromClient accepted.
    static Rule HostDecides(const NfEvent& event, int player);
    // Who owns what the event changes: FromClient without HostDecides.
    static Rule OwnerRule(NfEvent* event, int player);
    // An event the host sent to this client. The console tells which
    // settings the mode of the game has (variables that begin with the value
    // of gamemode).
    static Rule FromHost(const NfEvent& event, NfConsole* console);
    // The variables a host may set on a client: the level, its checksum and
    // the mode's own settings ("<gamemode>_...").
    static bool IsNetworkVariable(const char* name, NfConsole* console);
    // A value the host may give gamemode: a plain word (letters, digits,
    // '_') of at most kMaxModeName characters.
    static bool IsModeValue(const char* value);
    // A mode's module path "game\modes\<mode>.mode" fits 64 bytes.
    static constexpr size_t kMaxModeName = 47;

    static const char* Describe(Rule rule);
};
