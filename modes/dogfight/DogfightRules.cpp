/*
 * Works out when a match is over, where an aircraft spawns, how scores sort and which text a
 * message carries, from its arguments alone. StartClaims::Apply writes a distance of 0 over starts
 * already promised, so that ClearStartIndex, given the same distances afterwards, passes over
 * them. BesidePlace gives the offsets to try when even the chosen start is occupied. Clear starts,
 * finished claims and beside steps all use kStartClearance and so agree on what occupied means.
 * Only StartClaims keeps state between calls, and its claims age only while Advance is called.
 */
#include "modes/dogfight/DogfightRules.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/event/NfEvents.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

namespace dogfight {

bool TimeLimitReached(int64_t matchMs, double limitMinutes)
{
    if (!std::isfinite(limitMinutes) || limitMinutes <= 0.0)
        return false;
    // A limit beyond any match's length never ends one.
    const double limitMs = limitMinutes * 60.0 * 1000.0;
    // The largest int64_t is about 9.22e18, so stopping here keeps the cast below in range;
    // converting a larger double would be undefined.
    if (limitMs >= 9.0e18)
        return false;
    // The cast drops any fraction of a millisecond. A limit of 0.5 minutes gives 30000, and a
    // match at exactly 30000 is over.
    return matchMs >= int64_t(limitMs);
}

StartOrder StartOrderOf(const char* value)
{
    return value && pl::EqualNoCase(value, kStartOrderTurn) ? StartOrder::kTurn : StartOrder::kLot;
}

int StartIndex(StartOrder order, int count, int draw, unsigned turnsTaken)
{
    assert(count > 0 && draw >= 0);
    // With 3 starts, a draw of 7 gives index 1, and after 3 turns the order is back at index 0.
    return order == StartOrder::kTurn ? int(turnsTaken % unsigned(count)) : draw % count;
}

int ClearStartIndex(StartOrder order, const std::vector<float>& nearestAircraft, int draw, unsigned turnsTaken)
{
    const int count = int(nearestAircraft.size());
    assert(count > 0 && draw >= 0);
    // Not a number is never clear.
    const auto clear = [&](int i) { return nearestAircraft[size_t(i)] >= kStartClearance; };
    const int own = StartIndex(order, count, draw, turnsTaken);
    int clearCount = 0;
    for (int i = 0; i < count; ++i)
        clearCount += clear(i) ? 1 : 0;
    if (clearCount == 0) {
        // A distance that is not a number says nothing: the least room.
        const auto room = [&](int i) {
            const float d = nearestAircraft[size_t(i)];
            return std::isnan(d) ? -std::numeric_limits<float>::infinity() : d;
        };
        // Only a strictly larger distance replaces the best, so equals stay with the first one met
        // from own on. Distances 1, 2, 2 with own 2 visit 0 and 1 and keep 2.
        int best = own;
        for (int k = 1; k < count; ++k) {
            const int i = (own + k) % count;
            if (room(i) > room(best))
                best = i;
        }
        return best;
    }
    if (order == StartOrder::kTurn) {
        // Needs no bound, because at least one start is known to be clear here.
        for (int k = 0;; ++k)
            if (clear((own + k) % count))
                return (own + k) % count;
    }
    // Counts down over the clear starts only. Distances 5, 1, 8 and a draw of 3 leave two clear
    // starts and wanted 1: index 0 uses that up, index 1 is skipped, index 2 is returned.
    int wanted = draw % clearCount;
    for (int i = 0;; ++i)
        if (clear(i) && wanted-- == 0)
            return i;
}

BesideOffset BesidePlace(int slot)
{
    static constexpr BesideOffset kUnits[] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}};
    constexpr int kUnitCount = int(sizeof kUnits / sizeof kUnits[0]);
    static_assert(kBesidePlaces == 2 * kUnitCount, "every direction one and two steps off");
    assert(slot >= 1 && slot <= kBesidePlaces);
    const BesideOffset& unit = kUnits[(slot - 1) % kUnitCount];
    // Slots 1 to 6 are one step off and 7 to 12 two. Slot 8 takes unit 1 and a step of 6, giving
    // the offset 6, 0, 0.
    const float step = kStartClearance * float(1 + (slot - 1) / kUnitCount);
    return {unit.x * step, unit.y * step, unit.z * step};
}

void StartClaims::Advance(int64_t elapsedMs)
{
    // Held at the end of the clock rather than wrapping round.
    if (elapsedMs > 0)
        m_now = elapsedMs > std::numeric_limits<int64_t>::max() - m_now ? std::numeric_limits<int64_t>::max()
                                                                         : m_now + elapsedMs;
}

void StartClaims::Claim(int start)
{
    if (start >= 0)
        m_claims.push_back({start, m_now});
}

void StartClaims::Apply(std::vector<float>& nearestAircraft)
{
    const auto done = [&](const Claimed& c) {
        if (c.start >= int(nearestAircraft.size()) || m_now - c.at >= kStartClaimMs)
            return true;
        // Its aircraft (or another) is there: the distance tells from now on.
        return nearestAircraft[size_t(c.start)] < kStartClearance;
    };
    // Erasing comes first: it removes claims past the end of the vector, which the loop below
    // would index. It also tests the measured distances, since a 0 already written for one claim
    // would make a second claim on that start look finished.
    m_claims.erase(std::remove_if(m_claims.begin(), m_claims.end(), done), m_claims.end());
    for (const Claimed& c : m_claims)
        nearestAircraft[size_t(c.start)] = 0.0f;
}

const char* MessageText(const NfEvent& event)
{
    switch (event.GetSize()) {
    case int(NfEventString::kLength):
        return event.As<NfEventString>()->GetString();
    case int(NfEventString128::kLength):
        return event.As<NfEventString128>()->GetString();
    case int(NfEventString256::kLength):
        return event.As<NfEventString256>()->GetString();
    default:
        return nullptr;
    }
}

std::string ScoreSortKey(int frags, int deaths)
{
    const int f = std::clamp(frags, -kMaxScore, kMaxScore);
    const int d = std::clamp(deaths, 0, kMaxScore);
    char key[16];
    // Subtracting from kMaxScore puts high frags first and keeps the number from going negative: 0
    // to 19998 fits five digits. 3 frags and 2 deaths give "099960002".
    std::snprintf(key, sizeof key, "%05d%04d", kMaxScore - f, d);
    return key;
}

const char* SideName(int team)
{
    switch (team) {
    case 3:
        return "Axis";
    case 1:
        return "Allied";
    default:
        return "Neutral";
    }
}

} // namespace dogfight
