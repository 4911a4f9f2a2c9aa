// Keyboard, mouse and joystick input: the key table, the device buffers,
// the SDL2 backend's translation and the scripted backend.
#include "platform/input/Haptic.h"
#include "platform/input/InputBuffer.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace pl;

namespace {

// Empties the key queue: NextKey hands items out until it returns false, so a second call in the
// same test sees just what was added in between. The oldest item comes first, so an index into the
// result is also a check of the order.
std::vector<InputItem> Keys(InputBuffer& b)
{
    std::vector<InputItem> out;
    InputItem item;
    while (b.NextKey(&item))
        out.push_back(item);
    return out;
}

// Moves, buttons and the wheel share one queue, so the indices of the result also check the order
// between different kinds of event.
std::vector<InputItem> Mouse(InputBuffer& b)
{
    std::vector<InputItem> out;
    InputItem item;
    while (b.NextMouse(&item))
        out.push_back(item);
    return out;
}

// Narrows the 32-bit character to one byte, so U+00E9 comes back as "\xe9". The key that typed the
// character is not asked for here.
std::string Text(InputBuffer& b)
{
    std::string out;
    uint32_t c = 0;
    while (b.NextCharacter(&c))
        out += char(c);
    return out;
}

// Only the scancode is filled in and the rest stays zero, so the tests pass only if the
// translation goes by scancode and not by the layout's key symbol.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false)
{
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

} // namespace

// Checks the table in both directions, so a code shared by two keys or a one-way entry shows up as
// a failure of one of the two lookups.
TEST(PlInputKeys, TheTableGivesTheCodesTheGameReads)
{
    const struct {
        SDL_Scancode sdl;
        uint8_t code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},    {SDL_SCANCODE_1, 2},         {SDL_SCANCODE_0, 11},     {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_TAB, 15},      {SDL_SCANCODE_RETURN, 28},   {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_GRAVE, 41},    {SDL_SCANCODE_LSHIFT, 42},   {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_SPACE, 57},    {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F12, 88},   {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157},   {SDL_SCANCODE_RALT, 184},    {SDL_SCANCODE_UP, 200},   {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},   {SDL_SCANCODE_DOWN, 208},    {SDL_SCANCODE_DELETE, 211},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.code) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(SdlFromKeyCode(c.code), int(c.sdl)) << int(c.code);
    }
    // 0 is the answer for "no code", which is why the walk over the names below starts at 1.
    EXPECT_EQ(KeyCodeFromSdl(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(KeyCodeFromSdl(SDL_SCANCODE_AC_BOOKMARKS), 0) << "keys without a code";
    // Every code has one name, and the name finds the code again.
    std::set<std::string> names;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    // Codes without a name are skipped; a name used twice fails the insert into the set.
    for (int code = 1; code < 256; ++code)
        if (const char* name = KeyName(uint8_t(code))) {
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_EQ(KeyCodeByName(name), code) << name;
        }
    EXPECT_EQ(KeyCodeByName("enter"), 28);
    EXPECT_EQ(KeyCodeByName("nosuchkey"), 0);
    EXPECT_EQ(KeyCodeByName(nullptr), 0);
}

TEST(PlInputBuffer, AFullBufferLosesTheNewItemsAndSaysSo)
{
    InputBuffer b;
    // Five items more than fit. Even steps press and odd steps release, and the time is the step
    // number, so whatever is read back tells which step it came from.
    for (size_t i = 0; i < InputBuffer::kKeyboardItems + 5; ++i)
        b.Key(30, i % 2 == 0, uint32_t(i));
    EXPECT_EQ(b.PendingKeys(), InputBuffer::kKeyboardItems);
    InputItem item;
    bool lost = false;
    ASSERT_TRUE(b.NextKey(&item, &lost));
    // The flag comes with the first read after the overflow although the items lost are the newest
    // ones; it means that something is missing, not that the gap is at this place.
    EXPECT_TRUE(lost);
    EXPECT_EQ(item.time, 0u) << "the oldest waiting item comes first";
    EXPECT_EQ(item.data, kPressed);
    ASSERT_TRUE(b.NextKey(&item, &lost));
    EXPECT_FALSE(lost) << "reported once";
    EXPECT_EQ(item.data, 0u);
    // Three calls that must queue nothing: a move by 0, button 4 where the numbers run from 0 to
    // 3, and an axis that does not exist.
    b.MouseMove(kMouseX, 0, 0);
    b.MouseButton(4, true, 0);
    b.MouseMove(12345, 3, 0);
    EXPECT_EQ(b.PendingMouse(), 0u) << "no step, no such button or axis: nothing";
    b.Key(0, true, 0);
    b.Clear();
    // Clear has two things to reset, the waiting items and the record of which keys are down, so
    // both are checked.
    EXPECT_EQ(b.PendingKeys(), 0u);
    EXPECT_FALSE(b.IsKeyDown(30));
}

TEST(PlSdlInput, EventsBecomeDeviceItemsAndCharacters)
{
    InputBuffer b;
    SdlInput input(&b);
    SDL_Event e = KeyEvent(SDL_SCANCODE_A, true);
    input.HandleEvent(&e);
    e = KeyEvent(SDL_SCANCODE_A, true, true);
    input.HandleEvent(&e);
    e = KeyEvent(SDL_SCANCODE_A, false);
    // The static form takes the object as its second argument, as a callback with a user pointer
    // does. The release sent through it must land in the same buffer, as keys[1].
    SdlInput::EventHandler(&e, &input);
    const std::vector<InputItem> keys = Keys(b);
    ASSERT_EQ(keys.size(), 2u) << "the system's own repeats are dropped";
    EXPECT_EQ(keys[0].offset, 30u);
    EXPECT_EQ(keys[0].data, kPressed);
    EXPECT_EQ(keys[1].data, 0u);

    // SDL_Event is a union, so the fields of the key event would be read as motion fields if it
    // were not zeroed before each change of kind.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = -4;
    // An axis that did not move adds no item. That is why four items are expected below: the x
    // move, two buttons and the wheel.
    e.motion.yrel = 0;
    input.HandleEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    input.HandleEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_MIDDLE;
    input.HandleEvent(&e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    input.HandleEvent(&e);
    const std::vector<InputItem> mouse = Mouse(b);
    ASSERT_EQ(mouse.size(), 4u);
    EXPECT_EQ(mouse[0].offset, kMouseX);
    EXPECT_EQ(int32_t(mouse[0].data), -4);
    // SDL counts the buttons left, middle, right from 1, while the device items count left, right,
    // middle from 0. The right button (SDL's 3) thus lands on +1 and the middle one (SDL's 2) on
    // +2.
    EXPECT_EQ(mouse[1].offset, kMouseButton0 + 1);
    EXPECT_EQ(mouse[1].data, kPressed);
    EXPECT_EQ(mouse[2].offset, kMouseButton0 + 2);
    EXPECT_EQ(mouse[3].offset, kMouseWheel);
    // One wheel notch counts 120, so -2 notches give -240. The data field is unsigned and needs
    // the cast to show the sign.
    EXPECT_EQ(int32_t(mouse[3].data), -240);

    e = {};
    e.type = SDL_TEXTINPUT;
    // The text is UTF-8. C3 A9 decodes to (3 << 6) | 0x29 = 0xE9, which fits in a byte and passes;
    // E2 82 AC decodes to 0x20AC, which does not and is dropped without ending the text, so the
    // "!" still arrives.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "a\xc3\xa9\xe2\x82\xac!");
    input.HandleEvent(&e);
    EXPECT_EQ(Text(b), std::string("a\xe9!")) << "8-bit characters pass, others are dropped";
    input.HandleEvent(nullptr);
}

// Each character carries the key whose press typed it: the key pressed
// last while it is still down (the system hands the press before its
// text, the repeats of a held key as text alone), else none.
TEST(PlSdlInput, EachCharacterCarriesTheKeyThatTypedIt)
{
    // One event to send. A kText step uses only the text, the other kinds only the scancode;
    // kRepeat is a press with SDL's repeat flag set.
    struct Step {
        enum { kDown, kRepeat, kUp, kText } kind;
        SDL_Scancode code;
        const char* text;
    };
    // The expected pairs hold a character and the code of the key it must carry, 0 for no key.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<char, uint8_t>> expected;
    };
    // Two cases mark the limits of the rule. With A and then B pressed, releasing B leaves no key
    // although A is still down: there is no falling back to an earlier press. With A and then
    // Grave pressed, releasing A changes nothing, as Grave was the last press.
    const Case cases[] = {
        {"a press and its text", {{Step::kDown, SDL_SCANCODE_GRAVE, ""}, {Step::kText, {}, "`"}}, {{'`', key::Grave}}},
        {"held: the repeats' text",
         {{Step::kDown, SDL_SCANCODE_A, ""},
          {Step::kText, {}, "a"},
          {Step::kRepeat, SDL_SCANCODE_A, ""},
          {Step::kText, {}, "a"}},
         {{'a', key::A}, {'a', key::A}}},
        {"text with no key down", {{Step::kText, {}, "z"}}, {{'z', 0}}},
        {"after the release",
         {{Step::kDown, SDL_SCANCODE_GRAVE, ""}, {Step::kUp, SDL_SCANCODE_GRAVE, ""}, {Step::kText, {}, "x"}},
         {{'x', 0}}},
        {"shift held, then the key",
         {{Step::kDown, SDL_SCANCODE_LSHIFT, ""}, {Step::kDown, SDL_SCANCODE_GRAVE, ""}, {Step::kText, {}, "~"}},
         {{'~', key::Grave}}},
        {"another key's release leaves the last press",
         {{Step::kDown, SDL_SCANCODE_A, ""},
          {Step::kDown, SDL_SCANCODE_GRAVE, ""},
          {Step::kUp, SDL_SCANCODE_A, ""},
          {Step::kText, {}, "`"}},
         {{'`', key::Grave}}},
        {"the last press's release",
         {{Step::kDown, SDL_SCANCODE_A, ""},
          {Step::kDown, SDL_SCANCODE_B, ""},
          {Step::kUp, SDL_SCANCODE_B, ""},
          {Step::kText, {}, "a"}},
         {{'a', 0}}},
        {"two characters of one press",
         {{Step::kDown, SDL_SCANCODE_E, ""}, {Step::kText, {}, "e\xc3\xa9"}},
         {{'e', key::E}, {'\xe9', key::E}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new buffer for each case, or a key still down at the end of one would colour the text
        // of the next.
        InputBuffer b;
        SdlInput input(&b);
        for (const Step& step : c.steps) {
            SDL_Event e = {};
            if (step.kind == Step::kText) {
                e.type = SDL_TEXTINPUT;
                std::snprintf(e.text.text, sizeof e.text.text, "%s", step.text);
            } else {
                e = KeyEvent(step.code, step.kind != Step::kUp, step.kind == Step::kRepeat);
            }
            input.HandleEvent(&e);
        }
        std::vector<std::pair<char, uint8_t>> typed;
        uint32_t character = 0;
        // Starts at a value that no case expects, so a key left unwritten by NextCharacter cannot
        // pass for 0.
        uint8_t key = 0xFF;
        while (b.NextCharacter(&character, &key))
            typed.push_back({char(character), key});
        EXPECT_EQ(typed, c.expected);
    }
    // Cleared, the buffer forgets the key held.
    InputBuffer b;
    // Key and character go straight into the buffer without SdlInput, as the key last pressed is
    // remembered by the buffer itself.
    b.Key(key::Grave, true, 0);
    b.Clear();
    b.Character('q');
    uint32_t character = 0;
    uint8_t key = 0xFF;
    ASSERT_TRUE(b.NextCharacter(&character, &key));
    EXPECT_EQ(key, 0);
}

// Depends on the machine: with a joystick attached the first expectation would fail. Each call
// must answer with false or null, so callers need no check of their own before polling.
TEST(PlSdlInput, WithoutAJoystickThereIsNothingToPollOrToShake)
{
    InputBuffer b;
    SdlInput input(&b);
    // The test machines have no joystick attached.
    EXPECT_FALSE(input.OpenJoystick());
    EXPECT_FALSE(input.HasJoystick());
    EXPECT_FALSE(input.PollJoystick());
    EXPECT_EQ(input.GetHaptic(), nullptr);
    EXPECT_EQ(Haptic::OpenFromJoystick(nullptr), nullptr);
    EXPECT_FALSE(b.HasJoystick());
}

TEST(PlInputScript, LinesStandForWhatAPlayerDoes)
{
    InputBuffer b;
    InputScript script(&b);
    std::string error;
    // Commands are split by semicolons and by line ends. The wait moves the script's own clock,
    // which stamps the items, so only what follows it carries the time 15.
    ASSERT_TRUE(script.Run("# a comment\n"
                           "press Enter; key 42 down; wait 15; key LeftShift up\n"
                           "text hello world\n"
                           "move 3 -2; click 0; button 1 down; wheel 1\n"
                           "joystick attach forcefeedback; axis x 0; axis slider1 10000; joybutton 31 down\n",
                           &error))
        << error;
    const std::vector<InputItem> keys = Keys(b);
    // The press of Enter makes two items, down and up, and the two key commands one each. A key
    // may be given by number or by name: 42 is the left shift.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].offset, 28u);
    EXPECT_EQ(keys[2].offset, 42u);
    EXPECT_EQ(keys[3].time, 15u);
    EXPECT_EQ(Text(b), "hello world");
    const std::vector<InputItem> mouse = Mouse(b);
    // The move splits into one item per axis, the click makes a press and a release, and the
    // button and the wheel add one each: 2 + 2 + 1 + 1 = 6.
    ASSERT_EQ(mouse.size(), 6u);
    EXPECT_EQ(int32_t(mouse[1].data), -2);
    EXPECT_EQ(mouse[5].offset, kMouseWheel);
    EXPECT_EQ(int32_t(mouse[5].data), 120);
    ASSERT_TRUE(b.HasJoystick());
    EXPECT_TRUE(b.HasForceFeedback());
    EXPECT_EQ(b.Joystick().x, 0);
    EXPECT_EQ(b.Joystick().slider[1], 10000);
    EXPECT_EQ(b.Joystick().buttons[31], kPressed);
    EXPECT_EQ(script.Now(), 15u);
    // Attaching without naming an axis gives the joystick all of them.
    EXPECT_EQ(b.JoystickAxes(), InputBuffer::kAllAxes);
    // Attaching again replaces the joystick instead of adding to it: force feedback is gone
    // because it is not named, and only the listed axes remain, in whatever order they were
    // written.
    ASSERT_TRUE(script.RunLine("joystick attach y x slider0"));
    EXPECT_FALSE(b.HasForceFeedback());
    EXPECT_EQ(b.JoystickAxes(), InputBuffer::AxisBit(0) | InputBuffer::AxisBit(1) | InputBuffer::AxisBit(6));
    ASSERT_TRUE(script.RunLine("joystick detach"));
    EXPECT_FALSE(b.HasJoystick());
    EXPECT_EQ(b.JoystickAxes(), 0u);
}

// The pointer's position: the latest wins, taken once; its edges.
TEST(PlInputScript, ThePointerIsWhereItWasLastReported)
{
    InputBuffer b;
    InputScript script(&b);
    int32_t x = -1, y = -1;
    EXPECT_FALSE(b.HasPointer());
    EXPECT_FALSE(b.TakePointer(&x, &y));
    // Both reports come before the first take, so the earlier one must be overwritten and not
    // queued. 100000 is also the largest coordinate the script accepts; the next test has 100001
    // refused.
    ASSERT_TRUE(script.Run("pointer 5 6; pointer 100000 0"));
    EXPECT_TRUE(b.HasPointer());
    ASSERT_TRUE(b.TakePointer(&x, &y));
    EXPECT_EQ(x, 100000);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(b.TakePointer(&x, &y)) << "taken once";
    EXPECT_EQ(b.PendingMouse(), 0u) << "no relative moves";
}

TEST(PlInputScript, ABadLineAddsNothingAndSaysWhy)
{
    // Each reason is a piece of the message to look for, not the whole. The wheel value does not
    // fit in 32 bits and must be refused rather than cut down; "axis x 5" is well formed and fails
    // only because the new buffer has no joystick.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"key Nope down", "unknown key"},
        {"key A sideways", "neither down nor up"},
        {"move 1", "unknown or incomplete"},
        {"move 1x 2", "whole numbers"},
        {"click 4", "not 0 to 3"},
        {"wheel 99999999999", "whole number"},
        {"axis x 5", "no joystick"},
        {"wait -1", "milliseconds"},
        {"text", "nothing to type"},
        {"jump", "unknown or incomplete"},
        {"joystick plug", "attach or detach"},
        {"pointer -1 0", "0 or more"},
        {"pointer 0 100001", "0 or more"},
        {"joystick attach x w", "neither forcefeedback nor an axis"},
    };
    for (const auto& c : cases) {
        InputBuffer b;
        InputScript script(&b);
        std::string error;
        EXPECT_FALSE(script.RunLine(c.line, &error)) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
        EXPECT_EQ(b.PendingKeys() + b.PendingMouse(), 0u) << c.line;
    }
    InputBuffer b;
    InputScript script(&b);
    std::string error;
    // The joystick is attached so that the second line fails for its axis name and not for want of
    // a joystick.
    b.SetJoystick(true, false);
    EXPECT_FALSE(script.Run("press A\naxis q 1\npress B", &error));
    // Position 0 means that the message begins with the line number, counted from 1.
    EXPECT_EQ(error.find("input script line 2"), 0u) << error;
    // "press A" left a press and a release; "press B" was never reached.
    EXPECT_EQ(b.PendingKeys(), 2u) << "the lines before the bad one stay done";
}

namespace {

// A press, a move and a release that one frame reads together: each button
// item carries the place of its own event, where the frame sees only the
// latest pointer; before any pointer is known a button carries none.
TEST(PlSdlInput, EachButtonCarriesThePointerOfItsOwnMoment)
{
    // The press comes before any motion, so its place can only be taken from the button event
    // itself. The motions carry a position but no relative step.
    InputBuffer b;
    SdlInput input(&b);
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 7;
    e.button.y = 9;
    // A second buffer, since the first one is about to learn a position from the press.
    InputBuffer unknown;
    unknown.MouseButton(0, true, 0);
    InputItem first;
    ASSERT_TRUE(unknown.NextMouse(&first));
    EXPECT_FALSE(first.pointed) << "no pointer reported yet";
    input.HandleEvent(&e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 150;
    e.motion.y = 160;
    input.HandleEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    // One pixel away from the last motion at (150, 160), so that a release stamped with the
    // motion's place instead of its own would fail.
    e.button.x = 151;
    e.button.y = 161;
    input.HandleEvent(&e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 310;
    input.HandleEvent(&e);
    std::vector<InputItem> buttons;
    // Keeps the left button's press and release and leaves out anything the motions may have
    // queued.
    for (const InputItem& item : Mouse(b))
        if (item.offset == kMouseButton0)
            buttons.push_back(item);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(buttons[0].pointed && buttons[1].pointed);
    EXPECT_EQ(buttons[0].x, 7);
    EXPECT_EQ(buttons[0].y, 9);
    EXPECT_EQ(buttons[1].x, 151);
    EXPECT_EQ(buttons[1].y, 161);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(b.TakePointer(&x, &y));
    EXPECT_EQ(x, 300) << "the frame's pointer is the latest";
    EXPECT_EQ(y, 310);
}

} // namespace
