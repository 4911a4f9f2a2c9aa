/*
 * Turns a player's mission statistics into weighted rows and adds them up. Table fixes the order
 * of the rows, and Sum multiplies weight by value, so a penalty is simply a row with a negative
 * weight.
 */
#include "app/ingame/MissionScore.h"

#include "voengine/core/session/VoSession.h"
#include "voengine/objects/VoObjects.h"

std::vector<MissionScoreRow> MissionScore::Table(NfPlayer* player)
{
    std::vector<MissionScoreRow> rows;
    if (!player)
        return rows;
    const NfPlayer::Stats& s = player->stats;
    rows.push_back({"ackills", 150, s.aircraftKills});
    rows.push_back({"gukills", 50, s.groundKills});
    rows.push_back({"wukills", 200, s.waterKills});
    rows.push_back({"friendlykills", -200, s.friendKills});
    // A secondary actor takes precedence over the primary one. If the chosen actor is no vehicle,
    // both rows are left out and the table has 10 rows instead of 12.
    if (auto* vehicle = dynamic_cast<VoVehicle*>(player->GetSecondaryActor() ? player->GetSecondaryActor()
                                                                              : player->GetPrimaryActor())) {
        const float maxHealth = vehicle->GetMaxHealth(), maxFuel = vehicle->GetFuelMax();
        // A percentage cut to a whole number: 45 of 60 health gives 75, worth 375 points. A
        // maximum of zero gives 0 instead of a division by it.
        rows.push_back({"armor", 5, maxHealth > 0 ? int(vehicle->GetHealth() * 100.0f / maxHealth) : 0});
        rows.push_back({"fuel", 5, maxFuel > 0 ? int(vehicle->GetFuel() * 100.0f / maxFuel) : 0});
    }
    rows.push_back({"tech_star", 25, int(s.starTally * 10.0f)});
    rows.push_back({"tech_cross", 25, int(s.crossTally * 10.0f)});
    rows.push_back({"paintglue", 250, s.glue + s.paint});
    rows.push_back({"schematics", 500, s.plans});
    rows.push_back({"modelkits", 500, s.kits});
    rows.push_back({"crashes", -1000, s.deaths});
    return rows;
}

long long MissionScore::Sum(const std::vector<MissionScoreRow>& rows)
{
    long long sum = 0;
    for (const MissionScoreRow& row : rows)
        sum += static_cast<long long>(row.weight) * row.value;
    return sum;
}
