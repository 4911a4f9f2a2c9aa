// The dogfight's rules on their own: the time limit's bounds, the text of
// announcement records of every size, the score order and the order the
// starts are given out in.
#include "modes/dogfight/DogfightRules.h"
#include "voengine/core/event/NfEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using dogfight::MessageText;
using dogfight::ScoreSortKey;
using dogfight::TimeLimitReached;

TEST(DogfightRules, TheTimeLimitEndsTheMatchAtItsLastMillisecond)
{
    struct Case {
        int64_t matchMs;
        double minutes;
        bool over;
    };
    const Case cases[] = {
        {29999, 0.5, false},       {30000, 0.5, true},      {59999, 1.0, false},
        {60000, 1.0, true},        {1, 0.0, false},         {1000000000, 0.0, false},
        {1000000000, -1.0, false}, {0, 0.0001, false},      {6, 0.0001, true},
        {1000000000, std::nan(""), false}, {1000000000, std::numeric_limits<double>::infinity(), false},
        {INT64_MAX, 1e300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeLimitReached(c.matchMs, c.minutes), c.over) << c.matchMs << " ms, " << c.minutes << " min";
}

namespace {

// A record of the text event's code as a peer sends it: size bytes in
// all, the text field filled with 'x' to its end (no zero).
NfEvent Record(unsigned size)
{
    std::vector<unsigned char> bytes(size, 'x');
    const uint32_t header[] = {size};
    std::copy(reinterpret_cast<const unsigned char*>(header), reinterpret_cast<const unsigned char*>(header) + 4,
              bytes.begin());
    bytes[4] = 1;
    const uint32_t code = EVENT_MESSAGE, sender = 0x02000000u, target = 0xFE000000u;
    std::copy(reinterpret_cast<const unsigned char*>(&code), reinterpret_cast<const unsigned char*>(&code) + 4,
              bytes.begin() + 5);
    std::copy(reinterpret_cast<const unsigned char*>(&sender), reinterpret_cast<const unsigned char*>(&sender) + 4,
              bytes.begin() + 9);
    std::copy(reinterpret_cast<const unsigned char*>(&target), reinterpret_cast<const unsigned char*>(&target) + 4,
              bytes.begin() + 13);
    NfEvent event(0, EVENT_MESSAGE);
    EXPECT_TRUE(NfEvent::Decode(bytes.data(), bytes.size(), &event)) << size;
    return event;
}

} // namespace

TEST(DogfightRules, AMessageTextEndsAtItsFieldWhateverItsBytes)
{
    struct Case {
        unsigned size;
        int length; // -1: no text (another size)
    };
    const Case cases[] = {{81, 63}, {145, 127}, {273, 255}, {82, -1}, {144, -1}, {274, -1}, {512, -1}};
    for (const Case& c : cases) {
        const NfEvent event = Record(c.size);
        const char* text = MessageText(event);
        if (c.length < 0) {
            EXPECT_EQ(text, nullptr) << c.size;
            continue;
        }
        ASSERT_NE(text, nullptr) << c.size;
        EXPECT_EQ(std::string(text), std::string(size_t(c.length), 'x')) << c.size;
    }
}

TEST(DogfightRules, TheScoreOrderIsMostFragsThenFewestDeaths)
{
    struct Row {
        const char* name;
        int frags, deaths;
    };
    // In the order the list must show them.
    const Row rows[] = {
        {"beyond", 12000, 0},  {"max", 9999, 5},        {"six", 6, 9},   {"five-two", 5, 2},
        {"five-seven", 5, 7},  {"five-many", 5, 20000}, {"zero", 0, 0},  {"suicide", -1, 0},
        {"two-suicides", -2, 3}, {"bottom", -9999, 0},  {"below", -50000, 1},
    };
    std::vector<std::string> keys;
    for (const Row& r : rows) {
        const std::string key = ScoreSortKey(r.frags, r.deaths);
        EXPECT_EQ(key.size(), 9u) << r.name << ": " << key;
        keys.push_back(key);
    }
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LT(keys[i - 1], keys[i]) << rows[i - 1].name << " before " << rows[i].name;
    // The bounds: the last value kept apart and the first held to it.
    EXPECT_NE(ScoreSortKey(9998, 0), ScoreSortKey(9999, 0));
    EXPECT_EQ(ScoreSortKey(9999, 0), ScoreSortKey(10000, 0));
    EXPECT_NE(ScoreSortKey(0, 9998), ScoreSortKey(0, 9999));
    EXPECT_EQ(ScoreSortKey(0, 9999), ScoreSortKey(0, 10000));
    EXPECT_EQ(ScoreSortKey(0, -1), ScoreSortKey(0, 0));
}

TEST(DogfightRules, SidesByTeamNumber)
{
    EXPECT_STREQ(dogfight::SideName(3), "Axis");
    EXPECT_STREQ(dogfight::SideName(1), "Allied");
    for (int team : {0, 2, 4, 11, -1})
        EXPECT_STREQ(dogfight::SideName(team), "Neutral") << team;
}

TEST(DogfightRules, TheStartOrderIsInTurnOnlyForTurnAndTakesTheStartsRoundAgain)
{
    const struct {
        const char* value;
        dogfight::StartOrder order;
    } values[] = {
        {nullptr, dogfight::StartOrder::kLot}, {"", dogfight::StartOrder::kLot},
        {"lot", dogfight::StartOrder::kLot},   {"turns", dogfight::StartOrder::kLot},
        {"tur", dogfight::StartOrder::kLot},   {"turn", dogfight::StartOrder::kTurn},
        {"TURN", dogfight::StartOrder::kTurn}, {"Turn", dogfight::StartOrder::kTurn},
    };
    for (const auto& v : values)
        EXPECT_EQ(dogfight::StartOrderOf(v.value) == dogfight::StartOrder::kTurn,
                  v.order == dogfight::StartOrder::kTurn)
            << (v.value ? v.value : "(none)");

    const struct {
        dogfight::StartOrder order;
        int count, draw;
        unsigned turns;
        int index;
    } picks[] = {
        // By lot the draw alone decides, whatever turns were taken.
        {dogfight::StartOrder::kLot, 4, 0, 9, 0},
        {dogfight::StartOrder::kLot, 4, 7, 0, 3},
        {dogfight::StartOrder::kLot, 4, 32767, 2, 3},
        {dogfight::StartOrder::kLot, 1, 32767, 0, 0},
        // In turn the draw is ignored: the first, the last, round again.
        {dogfight::StartOrder::kTurn, 4, 3, 0, 0},
        {dogfight::StartOrder::kTurn, 4, 0, 3, 3},
        {dogfight::StartOrder::kTurn, 4, 0, 4, 0},
        {dogfight::StartOrder::kTurn, 4, 0, 4294967295u, 3},
        {dogfight::StartOrder::kTurn, 1, 0, 5, 0},
    };
    for (const auto& p : picks)
        EXPECT_EQ(dogfight::StartIndex(p.order, p.count, p.draw, p.turns), p.index)
            << p.count << " " << p.draw << " " << p.turns;
}

TEST(DogfightRules, ASpawnPassesOverStartsWithAnAircraftNearAndTakesTheLeastCrowdedWhenAllAre)
{
    const float clear = dogfight::kStartClearance;
    // Just inside the clearance: the last distance that still takes a start.
    const float near = std::nextafter(clear, 0.0f);
    const float none = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using dogfight::StartOrder;
    const struct {
        StartOrder order;
        std::vector<float> nearest;
        int draw;
        unsigned turns;
        int index;
    } picks[] = {
        // Every start clear: as StartIndex has it.
        {StartOrder::kLot, {none, none, none, none}, 7, 0, 3},
        {StartOrder::kLot, {clear, clear, clear, clear}, 6, 0, 2},
        {StartOrder::kTurn, {none, none, none, none}, 0, 5, 1},
        // By lot the draw picks among the clear ones in the level's order.
        {StartOrder::kLot, {none, near, none, none}, 0, 0, 0},
        {StartOrder::kLot, {none, near, none, none}, 1, 0, 2},
        {StartOrder::kLot, {none, near, none, none}, 2, 0, 3},
        {StartOrder::kLot, {none, near, none, none}, 3, 0, 0},
        {StartOrder::kLot, {0.0f, none}, 0, 0, 1},
        {StartOrder::kLot, {0.0f, none}, 32767, 0, 1},
        {StartOrder::kLot, {nan, none}, 0, 0, 1},
        // At the clearance a start is clear; just inside it is not.
        {StartOrder::kLot, {clear, none}, 0, 0, 0},
        {StartOrder::kLot, {near, none}, 0, 0, 1},
        // In turn the next clear one from the turn's own, round again.
        {StartOrder::kTurn, {none, 1.0f, 1.0f, none}, 0, 1, 3},
        {StartOrder::kTurn, {none, 1.0f, 1.0f, 1.0f}, 0, 2, 0},
        {StartOrder::kTurn, {1.0f, none, none, none}, 0, 4, 1},
        // Every start taken: the one whose nearest aircraft is farthest, the
        // first of equals from the lot's or the turn's own on.
        {StartOrder::kLot, {1.0f, 2.5f, 0.5f, 2.0f}, 0, 0, 1},
        {StartOrder::kLot, {1.0f, 2.0f, 0.5f, 2.0f}, 2, 0, 3},
        {StartOrder::kTurn, {1.0f, 2.0f, 0.5f, 2.0f}, 0, 0, 1},
        {StartOrder::kTurn, {0.0f, 0.0f, 0.0f}, 0, 2, 2},
        {StartOrder::kLot, {nan, 1.0f}, 0, 0, 1},
        {StartOrder::kLot, {near}, 5, 3, 0},
    };
    for (const auto& p : picks) {
        std::string distances;
        for (float d : p.nearest)
            distances += std::to_string(d) + " ";
        EXPECT_EQ(dogfight::ClearStartIndex(p.order, p.nearest, p.draw, p.turns), p.index)
            << (p.order == StartOrder::kTurn ? "turn " : "lot ") << distances << "draw " << p.draw << " turns "
            << p.turns;
    }
}

// Two spawns asked for within one round trip, before the first aircraft is
// on the host: the second is given another start while one is clear, by
// lot with the same number drawn and in turn alike. Three on two starts:
// the third shares one, as with every start taken.
TEST(DogfightRules, AStartJustHandedOutCountsAsTakenUntilItsAircraftComes)
{
    using dogfight::StartOrder;
    const float none = std::numeric_limits<float>::infinity();
    for (StartOrder order : {StartOrder::kLot, StartOrder::kTurn}) {
        SCOPED_TRACE(order == StartOrder::kTurn ? "turn" : "lot");
        dogfight::StartClaims claims;
        std::vector<int> given;
        for (int spawn = 0; spawn < 3; ++spawn) {
            std::vector<float> nearest{none, none};
            claims.Apply(nearest);
            const int index = dogfight::ClearStartIndex(order, nearest, 0, 0);
            claims.Claim(index);
            given.push_back(index);
            claims.Advance(10);
        }
        EXPECT_NE(given[0], given[1]);
        EXPECT_EQ(claims.Count(), 3u);
    }
}

// A claim lasts kStartClaimMs at most: a start handed out that long ago
// with no aircraft come is clear again, one a millisecond younger is not.
// Once an aircraft is seen at it the claim is done: the start is as free
// as the distances say when the aircraft has left.
TEST(DogfightRules, AStartClaimEndsWithItsAircraftOrAfterItsTime)
{
    const float none = std::numeric_limits<float>::infinity();
    struct Case {
        int64_t after;
        float taken;
    } cases[] = {{dogfight::kStartClaimMs - 1, 0.0f}, {dogfight::kStartClaimMs, none}};
    for (const Case& c : cases) {
        dogfight::StartClaims claims;
        claims.Claim(1);
        claims.Advance(c.after);
        std::vector<float> nearest{none, none};
        claims.Apply(nearest);
        EXPECT_EQ(nearest[1], c.taken) << c.after;
        EXPECT_EQ(nearest[0], none);
    }
    dogfight::StartClaims claims;
    claims.Claim(0);
    std::vector<float> arrived{1.0f, none};
    claims.Apply(arrived);
    EXPECT_EQ(arrived[0], 1.0f) << "the aircraft's own distance counts";
    EXPECT_EQ(claims.Count(), 0u);
    std::vector<float> left{none, none};
    claims.Apply(left);
    EXPECT_EQ(left[0], none) << "gone from the start: clear";
    // A claim naming no start of the level is dropped, not applied.
    claims.Claim(5);
    claims.Apply(left);
    EXPECT_EQ(claims.Count(), 0u);
    claims.Claim(0);
    claims.Clear();
    claims.Apply(left);
    EXPECT_EQ(left[0], none) << "a restart ends every claim";
}

// Every start taken: the spawn goes to the first place beside its start
// that no aircraft is near and the room leaves open; at the clearance
// itself a place is clear, a hair nearer it is not; with no place left the
// start itself (slot 0). A clear start is taken as it is.
TEST(DogfightRules, ASpawnAtATakenStartGoesToTheFirstOpenPlaceBesideIt)
{
    const float none = std::numeric_limits<float>::infinity();
    const float near = std::nextafter(dogfight::kStartClearance, 0.0f);
    const int starts = 2;
    struct Case {
        int start;
        float atStart;
        std::vector<std::pair<int, float>> aircraft; // slot, nearest at that slot of the start
        std::vector<int> walled;                     // slots the room closes
        int slot;
    } cases[] = {
        {0, none, {}, {}, 0},
        {1, dogfight::kStartClearance, {}, {}, 0},
        {1, near, {}, {}, 1},
        {0, 0.0f, {{1, near}}, {}, 2},
        {0, 0.0f, {{1, dogfight::kStartClearance}}, {}, 1},
        {1, 0.0f, {}, {1, 2, 3}, 4},
        {1, 0.0f, {{4, 0.0f}}, {1, 2, 3}, 5},
        {0, 0.0f, {{2, std::nanf("")}}, {1}, 3},
        {0, 0.0f, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, dogfight::kBesidePlaces},
        {0, 0.0f, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> nearest(size_t(dogfight::PlaceCount(starts)), none);
        nearest[size_t(c.start)] = c.atStart;
        for (const auto& a : c.aircraft)
            nearest[size_t(dogfight::PlaceKey(c.start, a.first, starts))] = a.second;
        // The other start's places never count for this one.
        const int other = 1 - c.start;
        for (int slot = 0; slot <= dogfight::kBesidePlaces; ++slot)
            nearest[size_t(dogfight::PlaceKey(other, slot, starts))] = 0.0f;
        const auto open = [&](int slot) {
            return std::find(c.walled.begin(), c.walled.end(), slot) == c.walled.end();
        };
        EXPECT_EQ(dogfight::SpawnSlot(nearest, starts, c.start, open), c.slot)
            << "start " << c.start << " at " << c.atStart << " walled " << c.walled.size();
    }
}

// The places: above first, each one step of clearance off, then the same
// directions two steps off; no two alike, none at the start itself, and
// every one far enough from an aircraft sitting right at the start.
TEST(DogfightRules, ThePlacesBesideAStartLieAboveAndAroundItClearOfItsAircraft)
{
    const dogfight::BesideOffset first = dogfight::BesidePlace(1);
    EXPECT_EQ(first.x, 0.0f);
    EXPECT_EQ(first.y, dogfight::kStartClearance);
    EXPECT_EQ(first.z, 0.0f);
    std::vector<std::vector<float>> seen;
    for (int slot = 1; slot <= dogfight::kBesidePlaces; ++slot) {
        const dogfight::BesideOffset o = dogfight::BesidePlace(slot);
        const float length = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
        EXPECT_GE(length, dogfight::kStartClearance) << slot;
        EXPECT_LE(length, 2.0f * dogfight::kStartClearance) << slot;
        const std::vector<float> place{o.x, o.y, o.z};
        EXPECT_EQ(std::count(seen.begin(), seen.end(), place), 0) << slot;
        seen.push_back(place);
    }
    EXPECT_EQ(dogfight::PlaceKey(3, 0, 5), 3);
    EXPECT_EQ(dogfight::PlaceKey(3, 2, 5), 13);
    EXPECT_EQ(dogfight::PlaceCount(5), 5 * (dogfight::kBesidePlaces + 1));
}
