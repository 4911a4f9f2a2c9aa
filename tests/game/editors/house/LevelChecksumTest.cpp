// The level checksum: the string hash, each record's sum and the level's,
// with values worked out by hand from the rules (not by this code).
#include "voengine/mission/files/VoLevelRecords.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// The expected values follow one rule: the length, plus each of the last 15 characters times a
// prime, 5 for the last one, then 7, 11, 13 and so on up to 59. "IaDoor" gives 6 + 114 x 5 + 111 x
// 7 + 111 x 11 + 100 x 13 + 97 x 17 + 105 x 19 = 7518.
struct HashCase {
    const char* what;
    std::string text;
    int32_t expected;
};

TEST(LevelChecksum, StringHash)
{
    // The literal with the high bytes is split because a hex escape would take the A as a further
    // digit. Its sum is 3 + 97 x 5 - 1 x 7 - 128 x 11 = -927.
    const HashCase cases[] = {
        {"empty", "", 0},
        {"one letter: 1 + 97 x 5", "a", 486},
        {"capitals are lowered", "A", 486},
        {"20 characters: only the last 15 weigh, the 15th from the end by 59", "abcdefghijKLMNOPQRST", 46365},
        {"bytes of 0x80 and above count negative and are not lowered", "\x80\xff" "A", -927},
        {"a door's type", "IaDoor", 7518},
    };
    for (const HashCase& c : cases)
        EXPECT_EQ(volevel::Hash(c.text), c.expected) << c.what;
    // A null pointer counts as an empty text. The cast gives the argument the type of a C string.
    EXPECT_EQ(volevel::Hash(static_cast<const char*>(nullptr)), 0);
    // The first five characters of a 20-character text do not count.
    EXPECT_EQ(volevel::Hash("zzzzzfghijKLMNOPQRST"), volevel::Hash("abcdefghijKLMNOPQRST"));
    // The sixth character is the 15th from the end and so the first to weigh: z instead of f adds
    // 20 x 59 = 1180.
    EXPECT_NE(volevel::Hash("abcdeZghijKLMNOPQRST"), volevel::Hash("abcdefghijKLMNOPQRST"));
}

// 59 x -0.999 is -58.941 and must give -58, where rounding down would give -59.
TEST(LevelChecksum, TermTruncatesTowardZero)
{
    EXPECT_EQ(volevel::Term(41, 1.0e6f), 41000000);
    EXPECT_EQ(volevel::Term(59, -0.999f), -58);
    EXPECT_EQ(volevel::Term(53, 0.999f), 52);
    EXPECT_EQ(volevel::Term(31, -0.0f), 0);
}

// Both refused pairs lie 32 apart, just as A and a do, so a range one too wide at either end would
// make them equal.
TEST(LevelChecksum, OnlyTheCapitalsAToZAreLowered)
{
    const struct {
        const char* upper;
        const char* lower;
        bool same;
    } cases[] = {
        {"A", "a", true},  {"Z", "z", true},  {"M", "m", true},
        {"@", "`", false}, {"[", "{", false}, // the neighbours of the capitals stay as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(volevel::Hash(c.upper) == volevel::Hash(c.lower), c.same) << c.upper;
}

// A product that could leave 64 bits counts 0: 9e18 is the first refused.
// 3515625 x 9765625 x 2^18 is exactly 9e18, with one step less of the
// float it is the last product taken.
TEST(LevelChecksum, ATermOfNineTimesTenToTheEighteenOrMoreCountsZero)
{
    const int32_t k = 3515625;
    // Both factors are exact as floats, being whole numbers below 2^24 times a power of two, so
    // the limit is met without rounding.
    const float refused = 9765625.0f * 262144.0f, taken = 9765624.0f * 262144.0f;
    EXPECT_EQ(volevel::Term(k, refused), 0);
    EXPECT_EQ(volevel::Term(k, -refused), 0);
    // The full product is 8999999078400000000, and the term keeps its low 32 bits, which read as
    // 1323302912.
    EXPECT_EQ(volevel::Term(k, taken), 1323302912);
    EXPECT_EQ(volevel::Term(k, -taken), -1323302912);
    EXPECT_EQ(volevel::Term(59, INFINITY), 0);
    // NaN fails every comparison, so a test for "too large" alone would not catch it.
    EXPECT_EQ(volevel::Term(59, NAN), 0);
}

// The positions and angles are exact in binary and of mixed sign, so the sums worked out by hand
// contain no rounding error and still exercise the truncation.
VoLevelModelRecord Tank()
{
    VoLevelModelRecord r;
    const float pos[3] = {1.5f, -2.25f, 3.0f}, angles[3] = {0.5f, -1.0f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        r.pos[i] = pos[i];
        r.angles[i] = angles[i];
    }
    r.room = "livingroom";
    r.path = "Game\\Objects\\Units\\GuTank.object";
    r.name = "bob";
    r.pickup = "PuHealth";
    r.squad = "2";
    r.team = 1;
    r.aiOn = 1;
    r.stayInRoom = 0;
    r.aggression = 80;
    return r;
}

// The two spellings of the light switch must sum alike, as the hash lowers capitals. A type that
// is not known sums to 0, whatever its name and flags.
TEST(LevelChecksum, RecordSums)
{
    VoLevelModelRecord chair = Tank();
    chair.path = "Game\\Objects\\Static\\chair.object";
    EXPECT_EQ(volevel::ObjectSum(chair), 64063);
    EXPECT_EQ(volevel::ModelSum(Tank()), 82915);

    struct Case {
        VoInteractiveRecord record;
        int32_t expected;
    };
    const Case cases[] = {
        {{"IaDoor", "door1", {0, 0, 1, 0, 0, 0, 0, 0}}, 1315300},
        {{"IaHatch", "hatch1", {1, 0, 2, 3, 4, 5, 6, 7}}, 17890000},
        {{"IaBlind", "blind1", {1, 0}}, 43},
        {{"IaWindow", "win", {1, 1}}, 159490000},
        {{"IaLightswitch", "switch1", {0}}, 446800},
        {{"IaLightSwitch", "switch1", {0}}, 446800},
        {{"IaCupboard", "c", {1}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(volevel::InteractiveSum(c.record), c.expected) << c.record.type;
}

// Each placed object adds 7 and each interactive one 3, on top of the record's own sum: the last
// level comes to 101 + 82915 + 7 + 3 + 43 = 83069.
TEST(LevelChecksum, LevelSum)
{
    VoUserLevel level;
    level.house = "Game\\Worlds\\test.world";
    EXPECT_EQ(level.Checksum(), 101) << "empty";
    level.objects.emplace_back();
    EXPECT_EQ(level.Checksum(), 108) << "an object without a record still counts 7";
    level.objects.back().kind = VoUserLevel::Placed::kModel;
    level.objects.back().record = Tank();
    EXPECT_EQ(level.Checksum(), 101 + 82915 + 7);
    level.interactives.push_back({"IaBlind", "blind1", {1, 0}});
    EXPECT_EQ(level.Checksum(), 101 + 82915 + 7 + 3 + 43);
}

TEST(LevelChecksum, SumsWrapInsteadOfOverflowing)
{
    VoLevelModelRecord r;
    r.path = "Game\\Objects\\Units\\GuTank.object";
    r.room = "livingroom";
    r.name = "bob";
    // The largest int as team leaves no room for the text hashes added to it, so the sum passes
    // the limit and comes out negative.
    r.team = INT_MAX;
    EXPECT_EQ(volevel::ModelSum(r), -2147414751);
    VoUserLevel level;
    level.objects.push_back({VoUserLevel::Placed::kModel, r});
    // 101 - 2147414751 + 7 is negative: stored as its absolute value.
    EXPECT_EQ(level.Checksum(), 2147414643);
    EXPECT_EQ(volevel::Finish(INT_MIN), INT_MIN) << "the negation of the smallest value wraps to itself";
    EXPECT_EQ(volevel::Finish(-5), 5);
}

} // namespace
