// The game's binding tables: copies within their sizes, the steps a text
// is resolved to when it is bound, and keys running those steps.
#include "game/app/AppTestKit.h"

#include "app/input/Binding.h"
#include "app/input/BindingTable.h"

#include "platform/input/KeyCodes.h"
#include "voengine/core/event/NfEvents.h"

#include <cstring>

using namespace apptest;

namespace {

// Two game commands and nothing else, as the table's resolver sees them.
unsigned TwoCommands(const char* word)
{
    // The comparison minds case, so just these two spellings give 7. Zero means the word names no
    // game command.
    if (std::strcmp(word, "pitchup") == 0 || std::strcmp(word, "PitchUp") == 0)
        return 7;
    return std::strcmp(word, "use") == 0 ? 9 : 0;
}

TEST(BindingTable, HoldsCopiesWithinItsSizes)
{
    BindingTable table(&TwoCommands);
    EXPECT_TRUE(table.IsEmpty());
    // The line is changed after it was bound; the table must still give the old text, which shows
    // that it keeps a copy and not the caller's pointer.
    std::string line = "+primattack";
    EXPECT_TRUE(table.Set(NFBINDINGS::Keys, 57, line.c_str()));
    line[0] = '-';
    EXPECT_STREQ(table.Get(NFBINDINGS::Keys, 57), "+primattack");
    EXPECT_FALSE(table.IsEmpty());

    const struct {
        NFBINDINGS table;
        int last; // the last index accepted; the next is refused
    } sizes[] = {
        {NFBINDINGS::Keys, 255},
        {NFBINDINGS::MouseButtons, 8},
        {NFBINDINGS::JoystickButtons, 31},
    };
    // Indices run from 0 to the size less one. Outside that range Set refuses and Get and Find
    // return null. Setting null is accepted and unbinds the entry.
    for (const auto& s : sizes) {
        SCOPED_TRACE(int(s.table));
        EXPECT_EQ(table.Size(s.table), s.last + 1);
        EXPECT_TRUE(table.Set(s.table, s.last, "fire"));
        EXPECT_STREQ(table.Get(s.table, s.last), "fire");
        EXPECT_FALSE(table.Set(s.table, s.last + 1, "x"));
        EXPECT_FALSE(table.Set(s.table, -1, "x"));
        EXPECT_EQ(table.Get(s.table, s.last + 1), nullptr);
        EXPECT_EQ(table.Get(s.table, -1), nullptr);
        EXPECT_EQ(table.Find(s.table, s.last + 1), nullptr);
        EXPECT_TRUE(table.Set(s.table, s.last, nullptr));
        EXPECT_EQ(table.Get(s.table, s.last), nullptr);
    }
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.Get(NFBINDINGS::Keys, 57), nullptr);
}

TEST(BindingTable, ABindingRunningKeepsItsStepsWhenItsKeyIsBoundAnew)
{
    BindingTable table(&TwoCommands);
    table.Set(NFBINDINGS::MouseButtons, 3, "+pitchup|use next");
    // The shared pointer keeps the old binding alive: Set puts a new one in the slot and leaves
    // the steps of the one already running untouched.
    const std::shared_ptr<const Binding> running = table.Find(NFBINDINGS::MouseButtons, 3);
    ASSERT_TRUE(running);
    table.Set(NFBINDINGS::MouseButtons, 3, "jump");
    EXPECT_STREQ(table.Get(NFBINDINGS::MouseButtons, 3), "jump");
    ASSERT_EQ(running->steps.size(), 2u);
    EXPECT_EQ(running->steps[1].text, "use next");
}

TEST(BindingSteps, StatePartsNamingAGameCommandAreResolvedWhenBound)
{
    using K = Binding::Step::KIND;
    // A step holds its kind, its text without the sign, the press (1 for plus, -1 for minus, 0 for
    // a line) and the command number. Bars divide the text into steps. Only state parts are
    // resolved: "use" alone would give 9 from the resolver, yet as a line it keeps 0. A lone plus
    // is still a step, while an empty text has none.
    const struct {
        const char* text;
        std::vector<Binding::Step> steps;
    } cases[] = {
        {"+pitchup", {{K::State, "pitchup", 1, 7}}},
        {"-pitchup", {{K::State, "pitchup", -1, 7}}},
        {"+PitchUp", {{K::State, "PitchUp", 1, 7}}},
        // Words of no game command stay console lines.
        {"+camera_rear", {{K::State, "camera_rear", 1, 0}}},
        // More than a bare word is read by the console as it always was.
        {"+pitchup 1", {{K::State, "pitchup 1", 1, 0}}},
        {"+pitchup=1", {{K::State, "pitchup=1", 1, 0}}},
        {"+", {{K::State, "", 1, 0}}},
        {"use next|+pitchup", {{K::Line, "use next", 0, 0}, {K::State, "pitchup", 1, 7}}},
        {"use", {{K::Line, "use", 0, 0}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Binding binding = Binding::Make(c.text, &TwoCommands);
        EXPECT_EQ(binding.text, c.text);
        // Fatal, because the loop below indexes the steps by the expected count.
        ASSERT_EQ(binding.steps.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(binding.steps[i].kind, c.steps[i].kind) << i;
            EXPECT_EQ(binding.steps[i].text, c.steps[i].text) << i;
            EXPECT_EQ(binding.steps[i].press, c.steps[i].press) << i;
            EXPECT_EQ(binding.steps[i].command, c.steps[i].command) << i;
        }
    }
    EXPECT_EQ(Binding::Make("+pitchup", nullptr).steps.at(0).command, 0u) << "nothing resolves without a resolver";
}

class BoundKeys : public AppFixture {};

TEST_F(BoundKeys, APairedMovementKeyFliesAndFallsBackToItsPartner)
{
    app->Bind("x", "+PITCHUP");
    app->Bind("z", "+pitchdown");
    Key(pl::key::X, true);
    Key(pl::key::Z, true);
    Key(pl::key::Z, false);
    Key(pl::key::X, false);
    std::vector<Sent> pitch;
    // Other events may be sent as well, so only the pitch ones are compared, in their order.
    for (const Sent& s : app->sent)
        if (s.code == EVENT_PITCH_SET)
            pitch.push_back(s);
    // One event for each key change: X down gives 32, Z down turns it to -32, Z up falls back to
    // 32 because X is still held, and X up gives 0.
    const std::vector<Sent> expected = {
        {EVENT_PITCH_SET, kPlayer, 32, "", D::SaveThenProcess},
        {EVENT_PITCH_SET, kPlayer, -32, "", D::SaveThenProcess},
        {EVENT_PITCH_SET, kPlayer, 32, "", D::SaveThenProcess},
        {EVENT_PITCH_SET, kPlayer, 0, "", D::SaveThenProcess},
    };
    EXPECT_EQ(pitch, expected);
}

TEST_F(BoundKeys, AStateWordOfNoGameCommandStillGoesThroughTheConsole)
{
    app->Bind("x", "+nosuchcommand");
    Key(pl::key::X, true);
    // The message names the word without its plus, so the sign was taken off before the console
    // looked it up.
    EXPECT_EQ(LastLine(), "Error, no such command (nosuchcommand).");
}

TEST_F(BoundKeys, AKeyThatBindsItselfAnewRunsItsWholeOldBinding)
{
    // The first step replaces the binding of the very key that is running. The attack must still
    // follow from the old binding's second step, although the new text no longer holds it.
    app->Bind("x", "bind x use next|+primattack");
    Key(pl::key::X, true);
    EXPECT_STREQ(app->GetBinding("x"), "use|next") << "bind joins its words with bars";
    const Sent attack{EVENT_PRIMARY_ATTACK, kPlayer, 1, "", D::SaveThenProcess};
    ASSERT_FALSE(app->sent.empty());
    EXPECT_EQ(app->sent.front(), attack);
}

} // namespace
