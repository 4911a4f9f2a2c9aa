#pragma once
#include <string>
#include <vector>

class NfPlayer;

// The rows of a finished mission's score: a picture, a weight and the
// player's count; the mission score is the sum of weight x count.
struct MissionScoreRow {
    std::string picture;
    int weight;
    int value;
};

class MissionScore {
public:
    // The table's longest form.
    static constexpr int kRows = 12;

    // The local player's rows; armour and fuel only while it has a vehicle.
    static std::vector<MissionScoreRow> Table(NfPlayer* player);
    static long long Sum(const std::vector<MissionScoreRow>& rows);
};
