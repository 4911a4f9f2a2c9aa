// The grace after the intro ended by itself: which events the intro still
// takes, up to the last tick of its three seconds, and what ends it early.
#include "app/input/IntroSkipGrace.h"

#include "platform/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kTicks = 1000000; // a second
constexpr int64_t kEnd = 5 * kTicks; // when the intro ended
// The grace ends at 5000000 + 3000 * 1000000 / 1000 = 8000000 ticks, and that tick no longer
// belongs to it. The last one that does is 7999999.
constexpr int64_t kLastTick = kEnd + IntroSkipGrace::kGraceMs * kTicks / 1000 - 1;

InputEvent Ev(uint32_t kind, int32_t code)
{
    InputEvent e;
    e.kind = kind;
    e.code = code;
    return e;
}

// One event offered to the grace at a given tick. When taken is true the intro swallows the event,
// otherwise it is left for the screen.
struct Step {
    InputEvent event;
    int64_t at;
    bool taken;
};

// The steps of a case go to the same grace in order, so a skip key that is refused after another
// event shows that this event closed it. Several cases therefore end with an Escape or Space that
// would have been in time.
TEST(IntroSkipGrace, TakesTheSkipKeysUntilTheLastTickAndEndsAtTheFirstOtherPress)
{
    const struct {
        const char* what;
        int64_t frequency;
        std::vector<Step> steps;
        bool openAfter;
    } cases[] = {
        {"Escape at the last millisecond",
         kTicks,
         {{Ev(INPUT_KEY_DOWN, pl::key::Escape), kEnd + 2999 * kTicks / 1000, true},
          {Ev(INPUT_KEY_UP, pl::key::Escape), kEnd + 2999 * kTicks / 1000, true}},
         true},
        {"Space and its release at the last tick",
         kTicks,
         {{Ev(INPUT_KEY_DOWN, pl::key::Space), kLastTick, true}, {Ev(INPUT_KEY_UP, pl::key::Space), kLastTick, true}},
         true},
        {"Escape at three seconds is the screen's, and so is every later one",
         kTicks,
         {{Ev(INPUT_KEY_DOWN, pl::key::Escape), kLastTick + 1, false},
          {Ev(INPUT_KEY_DOWN, pl::key::Escape), kLastTick + 2, false}},
         false},
        {"a release at three seconds ends it too",
         kTicks,
         {{Ev(INPUT_KEY_UP, pl::key::Space), kLastTick + 1, false}},
         false},
        {"another key ends it at once",
         kTicks,
         {{Ev(INPUT_KEY_DOWN, pl::key::Escape), kEnd, true},
          {Ev(INPUT_KEY_DOWN, pl::key::A), kEnd + 1, false},
          {Ev(INPUT_KEY_DOWN, pl::key::Escape), kEnd + 2, false}},
         false},
        {"Enter on the dialog ends it",
         kTicks,
         {{Ev(INPUT_KEY_DOWN, pl::key::Enter), kEnd, false}, {Ev(INPUT_KEY_UP, pl::key::Escape), kEnd, false}},
         false},
        {"a mouse button ends it",
         kTicks,
         {{Ev(INPUT_MOUSE_DOWN, 0), kEnd, false}, {Ev(INPUT_KEY_DOWN, pl::key::Escape), kEnd, false}},
         false},
        {"a joystick button ends it",
         kTicks,
         {{Ev(INPUT_JOY_DOWN, 0), kEnd, false}, {Ev(INPUT_KEY_DOWN, pl::key::Space), kEnd, false}},
         false},
        {"pointer moves, wheel, characters and other releases pass by and leave it",
         kTicks,
         {{Ev(INPUT_MOUSE_X, 4), kEnd, false},
          {Ev(INPUT_WHEEL, 1), kEnd, false},
          {Ev(INPUT_CHAR, ' '), kEnd, false},
          {Ev(INPUT_KEY_UP, pl::key::A), kEnd, false},
          {Ev(INPUT_MOUSE_UP, 0), kEnd, false},
          {Ev(INPUT_KEY_DOWN, pl::key::Escape), kLastTick, true}},
         true},
        {"a counter without a rate never runs out",
         0,
         {{Ev(INPUT_KEY_DOWN, pl::key::Escape), kEnd + 3600 * kTicks, true}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IntroSkipGrace grace;
        // Each case gets a grace of its own, open from kEnd.
        grace.Begin(kEnd);
        ASSERT_TRUE(grace.IsOpen());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // Asking also changes the grace: a press of another key or button closes it, and so
            // does a skip key's event that comes too late. With a frequency of 0 no end can be
            // worked out, and Escape is taken even an hour later.
            EXPECT_EQ(grace.Takes(s.event, s.at, c.frequency), s.taken) << "step " << i;
        }
        // Tells an event that was merely passed on from one that closed the grace, since Takes
        // returns false for both.
        EXPECT_EQ(grace.IsOpen(), c.openAfter);
    }
}

// Awaited, the grace has no end in time until the screen after the intro
// is drawn; it counts from that frame, and a later frame does not move it.
TEST(IntroSkipGrace, AnAwaitedGraceCountsFromTheFirstFrameDrawn)
{
    const InputEvent escape = Ev(INPUT_KEY_DOWN, pl::key::Escape);
    IntroSkipGrace grace;
    // Opens the grace before its start is known, so time cannot close it yet.
    grace.Await();
    ASSERT_TRUE(grace.IsOpen());
    EXPECT_TRUE(grace.IsAwaiting());
    EXPECT_TRUE(grace.Takes(escape, kEnd + 3600 * kTicks, kTicks)) << "an hour's load";
    grace.Drawn(kEnd);
    EXPECT_FALSE(grace.IsAwaiting());
    // This frame comes a second later. If it moved the start, the end would be at 9000000 ticks
    // and the Escape at 8000000 below would still be taken.
    grace.Drawn(kEnd + kTicks);
    EXPECT_TRUE(grace.Takes(escape, kLastTick, kTicks)) << "the last tick after the first frame";
    // The first tick past the three seconds counted from kEnd. The refused event closes the grace.
    EXPECT_FALSE(grace.Takes(escape, kLastTick + 1, kTicks));
    EXPECT_FALSE(grace.IsOpen());
    grace.Drawn(kLastTick + 2);
    EXPECT_FALSE(grace.IsOpen()) << "a frame opens no grace that ended";

    // Another press closes a grace that is still waiting, and the first frame drawn afterwards
    // must not open it again.
    IntroSkipGrace moved;
    moved.Await();
    EXPECT_FALSE(moved.Takes(Ev(INPUT_MOUSE_DOWN, 0), kEnd, kTicks));
    EXPECT_FALSE(moved.IsOpen()) << "a button ends it before the first frame too";
    moved.Drawn(kEnd);
    EXPECT_FALSE(moved.Takes(escape, kEnd, kTicks));
}

TEST(IntroSkipGrace, TakesNothingBeforeTheIntroEnded)
{
    // A new grace is closed until Begin or Await is called, so even Escape goes to the screen.
    IntroSkipGrace grace;
    EXPECT_FALSE(grace.IsOpen());
    EXPECT_FALSE(grace.Takes(Ev(INPUT_KEY_DOWN, pl::key::Escape), 0, kTicks));
}

} // namespace
