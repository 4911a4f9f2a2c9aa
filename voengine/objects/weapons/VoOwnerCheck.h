#pragma once

class NfEvent;
class NfTypeInstance;

// Whether the host may take a change to an object from the event's sender:
// from itself (its own code, scripts and pickups, the mission) and from the
// peer whose heap holds the object. A client takes what the host sends,
// which the host has checked already.
bool VoFromOwnerOrHost(const NfTypeInstance& object, const NfEvent& event);
// Whether the object of that uid belongs to the sender's heap (or the
// sender is the host itself).
bool VoSenderOwnsUID(const NfTypeInstance& receiver, const NfEvent& event, unsigned uid);
