// The cheat-word matcher: the last 32 letters against the registered words.
#include "voengine/core/console/VoCheat.h"
#include "voengine/core/console/VoCheatCallback.h"
#include "voengine/core/console/VoCheatCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the ids in the order they fired, so tests can check the order and repeats as well as the
// count.
class Owner : public VoCheatCallback {
public:
    bool CheatCode(unsigned id) override
    {
        fired.push_back(id);
        return true;
    }
    std::vector<unsigned> fired;
};

void Type(VoCheat& cheat, const std::string& text)
{
    for (char c : text)
        cheat.Input(c);
}

} // namespace

// Each case gets a new matcher, since letters left in the history could complete a word in the
// next case. "xxmosaicyy" fires once: the letters after the word do not set it off again.
TEST(VoCheat, WordsFireOnTheirLastLetterOnlyInTheirOwnCase)
{
    const struct {
        const char* typed;
        std::vector<unsigned> fired;
    } cases[] = {
        {"mosaic", {1}},
        {"MOSAIC", {}},
        {"Mosaic", {}},
        {"mosaicmosaic", {1, 1}},
        {"xxmosaicyy", {1}},
        {"mo sa-ic", {1}}, // everything but letters is ignored
        {"mos4aic", {1}},
        {"mosai", {}},
        {"bramble", {2}},
        {"mosaicbramble", {1, 2}},
    };
    for (const auto& c : cases) {
        VoCheat cheat;
        Owner owner;
        ASSERT_TRUE(cheat.AddCheat("mosaic", &owner, 1));
        ASSERT_TRUE(cheat.AddCheat("bramble", &owner, 2));
        Type(cheat, c.typed);
        EXPECT_EQ(owner.fired, c.fired) << c.typed;
    }
}

TEST(VoCheat, SpentLettersNeverFireAgain)
{
    VoCheat cheat;
    Owner owner;
    cheat.AddCheat("abcd", &owner, 7);
    Type(cheat, "abcd");
    // The word's letters stay in the history but are spent: 60 more letters
    // that never spell it fire nothing, across both halves of the ring.
    Type(cheat, std::string(60, 'q'));
    // Sixty letters are more than the 32 the history holds, so the first "abcd" has been pushed
    // out. Typing it again fires, which shows that the letters are spent and not the word.
    EXPECT_EQ(owner.fired.size(), 1u);
    Type(cheat, "abcd");
    EXPECT_EQ(owner.fired.size(), 2u);
}

TEST(VoCheat, WordsMatchAcrossTheRingsWrap)
{
    // Every start position of the ring, for a word that straddles it.
    for (int lead = 0; lead < 40; ++lead) {
        // Leads from 0 to 39 go past the 32-letter history. With a lead of 28 the nine letters are
        // the 29th to the 37th typed, so the word crosses the 32nd.
        VoCheat cheat;
        Owner owner;
        cheat.AddCheat("wingbrawl", &owner, 3);
        Type(cheat, std::string(size_t(lead), 'z'));
        Type(cheat, "wingbrawl");
        EXPECT_EQ(owner.fired.size(), 1u) << lead;
        // Forty more letters push the whole word out of the history, and it must not fire a second
        // time on the way.
        Type(cheat, std::string(40, 'z'));
        EXPECT_EQ(owner.fired.size(), 1u) << lead;
    }
}

TEST(VoCheat, OverlappingWordsBothFire)
{
    VoCheat cheat;
    Owner owner;
    cheat.AddCheat("aloft", &owner, 1);
    cheat.AddCheat("loft", &owner, 2);
    Type(cheat, "aloft");
    // Both words end on the same letter, so one call of Input has to report both and not stop at
    // the first match.
    EXPECT_EQ(owner.fired, (std::vector<unsigned>{1, 2}));
}

TEST(VoCheat, LongWordsAndNonLettersNeverFire)
{
    VoCheat cheat;
    Owner owner;
    const std::string longest(32, 'k');
    const std::string tooLong(33, 'k');
    cheat.AddCheat(tooLong.c_str(), &owner, 1);
    // 66 equal letters fill the history more than twice over, yet a word of 33 can never fit into
    // it.
    Type(cheat, tooLong + tooLong);
    EXPECT_TRUE(owner.fired.empty());
    // A word of exactly 32 letters fills the whole history.
    VoCheat fresh;
    // A second matcher is needed because the first one's history is already full of this letter.
    // The owner is shared, but has recorded nothing so far.
    fresh.AddCheat(longest.c_str(), &owner, 2);
    Type(fresh, longest);
    EXPECT_EQ(owner.fired, (std::vector<unsigned>{2}));
    // The result tells whether the character was taken as a letter, not whether a word fired: 'Q'
    // completes nothing and still gives true.
    EXPECT_FALSE(cheat.Input('1'));
    EXPECT_FALSE(cheat.Input(' '));
    EXPECT_FALSE(cheat.Input(0xE9)); // a byte above 0x7f read as signed
    EXPECT_TRUE(cheat.Input('Q'));
}

TEST(VoCheat, RegisteringIgnoresCaseRemovingDoesNot)
{
    VoCheat cheat;
    Owner owner;
    EXPECT_TRUE(cheat.AddCheat("mosaic", &owner, 1));
    // A word that differs only in case counts as a duplicate and is refused, although typed
    // letters are matched by case.
    EXPECT_FALSE(cheat.AddCheat("MoSaIc", &owner, 2));
    EXPECT_TRUE(cheat.AddCheat("bramble", &owner, 3));
    EXPECT_TRUE(cheat.AddCheat("Aileron", &owner, 4));
    // Kept sorted ignoring case.
    std::vector<std::string> words;
    for (VoCheatCode* c = cheat.GetFirstCheat(); c; c = c->GetNext())
        words.push_back(c->GetWord());
    // The words were added in the reverse of this order, so the list cannot simply be keeping the
    // order of registration.
    EXPECT_EQ(words, (std::vector<std::string>{"Aileron", "bramble", "mosaic"}));
    // Removal needs the exact spelling and returns false when it finds nothing, as the repeated
    // call below also shows.
    EXPECT_FALSE(cheat.RemoveCheat("MOSAIC"));
    EXPECT_TRUE(cheat.RemoveCheat("mosaic"));
    EXPECT_FALSE(cheat.RemoveCheat("mosaic"));
    Type(cheat, "mosaic");
    // Neither the removed word nor the refused duplicate may fire.
    EXPECT_TRUE(owner.fired.empty());
}

TEST(VoCheat, AWordWithoutCallbackIsHarmless)
{
    VoCheat cheat;
    EXPECT_TRUE(cheat.AddCheat("ghost", nullptr, 9));
    // The last letter completes the word with no callback to call. There is nothing to compare;
    // the test passes if typing returns normally.
    Type(cheat, "ghost");
}
