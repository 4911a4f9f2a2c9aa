#pragma once
// What the ground units' pilots share: turning their control channels into
// the unit's control events, the line of sight between two actors, and
// which actors count as enemies.
#include "ek/scene/math/EkCoord3d.h"

class AIControls;
class NfActor;
class NfMain;
class VoVehicle;

namespace landforceai {

// Which channels become events: the driving ones only, or the triggers too.
enum class Channels { kDriving, kDrivingAndTriggers };

// Each changed channel as an integer event of its range (truncated), written
// to the event record and processed here, on the owning machine.
void SendControls(AIControls& controls, NfMain* main, unsigned uid, Channels which);

// A vehicle of another team, active, not the unit itself.
bool IsEnemy(const VoVehicle* self, NfActor* actor);

// Nothing between the two actors' positions, each raised by 0.1; both
// actors' own models are out of the query.
bool LineOfSight(VoVehicle* self, NfActor* other);

// The segment from `from` (in the unit's room) to `to` hits the world or
// another object; the unit's own model is out of the query. portals: the
// query follows open portals.
bool SegmentBlocked(VoVehicle* self, const EkCoord3d& from, const EkCoord3d& to, bool portals,
                    EkCoord3d* hit = nullptr);

} // namespace landforceai
