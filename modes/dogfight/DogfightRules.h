#pragma once
#include <cstdint>
#include <string>
#include <vector>

class NfEvent;

// The match rules that need no running game, kept apart so that they can be
// checked on their own.
namespace dogfight {

// The time limit is checked once per this much match time.
constexpr int64_t kTimeCheckMs = 1000;
// How long a dead player waits between two showings of the respawn hints.
constexpr int64_t kHintPeriodMs = 20000;
// How long the restart waits for a player that is still loading before it
// goes on without it.
constexpr int64_t kRestartPatienceMs = 20000;
// Announcements travel as 64-character texts.
constexpr unsigned kAnnouncementSize = 64;

// Whether a match of matchMs milliseconds is over by a limit of that many
// minutes (0 or less, or not a finite number: no limit).
bool TimeLimitReached(int64_t matchMs, double limitMinutes);

// The text of a chat or announcement record: its payload when the record is
// one of the three text sizes (ended at its field whatever its bytes), null
// for any other size.
const char* MessageText(const NfEvent& event);

// The order of the score list as the list box's text key: most frags first,
// then fewest deaths. Frags count from -9999 (a suicide takes one away) to
// 9999 and deaths from 0 to 9999; beyond, they count as the bound. Every key
// has the same number of digits, so the text order is the number order.
std::string ScoreSortKey(int frags, int deaths);
constexpr int kMaxScore = 9999;

// How the host gives out the level's starts: each spawn draws one by lot
// (what players know), or takes the next in the level's order from its
// first (a host's choice for matches that begin alike every time).
enum class StartOrder { kLot, kTurn };
// The console variable that chooses the order, and its value for turns.
constexpr const char* kStartOrderVariable = "dogfight_startorder";
constexpr const char* kStartOrderTurn = "turn";
// The order a value of that variable names: in turn for "turn" (any case),
// by lot for anything else or none.
StartOrder StartOrderOf(const char* value);
// The start a spawn takes of count (at least 1): the number drawn (0 to
// 32767) in its place by lot, in turn the one after the turns taken.
int StartIndex(StartOrder order, int count, int draw, unsigned turnsTaken);
// A start is clear when no aircraft (flying, falling or a wreck) is nearer
// to it than this: a new aircraft placed any nearer may overlap one, and
// the crash test between two ticks counts the other aircraft as solid.
constexpr float kStartClearance = 3.0f;
// The start a spawn takes, given how far the nearest aircraft is from each
// of the level's starts (at least one): by lot the number drawn picks among
// the clear starts in the level's order, in turn the first clear one from
// the turn's own on. With every start taken, the one whose nearest
// aircraft is farthest (from the lot's or turn's start on, the first of
// equals). With every start clear it is StartIndex's.
int ClearStartIndex(StartOrder order, const std::vector<float>& nearestAircraft, int draw, unsigned turnsTaken);

// With every start taken (a level with fewer starts than players, or a
// restart that spawns everyone at once) a spawn goes beside the start it
// was given rather than into the aircraft there: to the first of these
// places that no aircraft is near and no wall, piece of furniture or
// doorway stands in the way of. Places are offsets from the start along
// the world's axes (y up), in steps of kStartClearance: above first (open
// air in any room), then to the sides, then below, then two steps off.
constexpr int kBesidePlaces = 12;
struct BesideOffset {
    float x, y, z;
};
// The offset of a place, slot 1 to kBesidePlaces (slot 0: the start).
BesideOffset BesidePlace(int slot);
// Where a place's distance sits among the distances of every place: the
// level's starts first (slot 0, the start's own index), then slot 1 of
// every start, and so on; a claim names a place by this key.
inline int PlaceKey(int start, int slot, int startCount) { return start + startCount * slot; }
constexpr int PlaceCount(int startCount) { return startCount * (kBesidePlaces + 1); }
// The slot a spawn given start takes, given the nearest aircraft of every
// place (PlaceCount of startCount, keyed by PlaceKey): 0 when the start is
// clear, else the first slot that is clear of aircraft and that open says
// is clear of the room; 0 again when none is (the start is the least bad).
template <class Open>
int SpawnSlot(const std::vector<float>& nearestPlaces, int startCount, int start, Open open)
{
    if (!(nearestPlaces[size_t(start)] < kStartClearance))
        return 0;
    for (int slot = 1; slot <= kBesidePlaces; ++slot) {
        // Not a number is never clear.
        if (nearestPlaces[size_t(PlaceKey(start, slot, startCount))] >= kStartClearance && open(slot))
            return slot;
    }
    return 0;
}

// How long a start the host has handed out counts as taken while no
// aircraft is at it: a joiner's aircraft reaches the host a round trip
// after its spawn was granted, and a second spawn asked for meanwhile
// would otherwise be given the same start.
constexpr int64_t kStartClaimMs = 5000;

// The starts handed out whose aircraft have not yet been seen at them.
class StartClaims {
public:
    // The clock the claims age by, in match milliseconds.
    void Advance(int64_t elapsedMs);
    // The start (an index of the level's starts) is handed out now.
    void Claim(int start);
    // Counts each start claimed less than kStartClaimMs ago as taken (an
    // aircraft right at it) in nearestAircraft, the distances of
    // ClearStartIndex. A claim whose start has an aircraft at it now is
    // done, and one that has aged out or names no start of these is
    // dropped.
    void Apply(std::vector<float>& nearestAircraft);
    // A restart: the aircraft the claims waited for are gone.
    void Clear() { m_claims.clear(); }
    size_t Count() const { return m_claims.size(); }

private:
    struct Claimed {
        int start;
        int64_t at;
    };
    std::vector<Claimed> m_claims;
    int64_t m_now = 0;
};

// The side of a team number for the join announcement.
const char* SideName(int team);

} // namespace dogfight
