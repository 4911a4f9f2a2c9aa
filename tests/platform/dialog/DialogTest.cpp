// Modal dialogs answered by the scripted answer: the steps, the default
// button, nested dialogs and steps that do not fit.
#include "platform/dialog/Dialog.h"
#include "platform/sys/Log.h"
#include "platform/sys/MessageBox.h"
#include "platform/video/Window.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace pl;

namespace {

// The last value marks the default button. Only OK has it, so a run with no steps presses OK. Ids
// 10, 20 and 30 are the numbers the scripts below name.
const DialogControl kControls[] = {
    {10, DialogControlKind::Label, 7, 7, 100, 8, "Pick one:", false},
    {20, DialogControlKind::DropDown, 7, 16, 100, 60, "", false},
    {30, DialogControlKind::Button, 7, 40, 50, 14, "More...", false},
    {IdOk, DialogControlKind::Button, 60, 60, 50, 14, "OK", true},
    {IdCancel, DialogControlKind::Button, 115, 60, 50, 14, "Cancel", false},
};
const DialogTemplate kTemplate = {"Choice", 170, 80, kControls, int(sizeof kControls / sizeof kControls[0])};

// A handler that fills the list, records what it is told and runs a
// nested dialog for button 30.
class Recorder : public DialogHandler {
public:
    // Three items make 0 to 2 the valid indexes, which is why "select 20 3" fails to fit further
    // down. The selection made here is not reported to OnCommand: the logs expected below hold no
    // "20 changed" unless a step made the change.
    void OnInit(Dialog& d) override
    {
        for (const char* item : {"red", "green", "blue"})
            d.AddItem(20, item);
        d.SetSelection(20, 0);
        ++inits;
    }
    void OnCommand(Dialog& d, int id, DialogNotify notify) override
    {
        log.push_back(std::to_string(id) + (notify == DialogNotify::Clicked ? " clicked" : " changed"));
        // The inner dialog runs to its end inside this call, taking its steps from the same
        // script. Its recorder has nested off, so pressing button 30 there would not open a third
        // dialog.
        if (id == 30 && notify == DialogNotify::Clicked && nested) {
            Recorder inner;
            inner.nested = false;
            innerResult = Dialog::Run(nullptr, kTemplate, &inner);
            innerLog = inner.log;
        }
        if (notify == DialogNotify::Clicked && (id == IdOk || id == IdCancel) && !stubborn) {
            // Read before the dialog ends. An item must be selected, since GetItem gives null for
            // an index outside the list and a std::string cannot take null; OnInit sees to that by
            // selecting item 0.
            chosen = d.GetItem(20, d.GetSelection(20));
            d.End(id);
        }
    }
    int inits = 0;
    bool nested = true;
    // When set, OK and Cancel are still logged but never end the dialog.
    bool stubborn = false;
    std::vector<std::string> log, innerLog;
    int innerResult = 0;
    std::string chosen;
};

// The script is shared state outside any dialog, so the destructor clears it even when an ASSERT
// leaves the test early, and the next test starts without one.
struct Script {
    explicit Script(const char* text) { SetDialogScript(text); }
    ~Script() { SetDialogScript(nullptr); }
};

} // namespace

TEST(PlDialog, StepsChooseAndPressAndTheAnswerIsTheEndCode)
{
    const struct {
        const char* script;
        int result;
        const char* chosen;
        std::vector<std::string> log;
    } cases[] = {
        {"ok", IdOk, "red", {"1 clicked"}},
        {"cancel", IdCancel, "red", {"2 clicked"}},
        {"select 20 2; ok", IdOk, "blue", {"20 changed", "1 clicked"}},
        {"choose 20 green\nclick 1", IdOk, "green", {"20 changed", "1 clicked"}},
        {"", IdOk, "red", {"1 clicked"}}, // no steps: the default button
    };
    for (const auto& c : cases) {
        Script script(c.script);
        Recorder r;
        EXPECT_EQ(Dialog::Run(nullptr, kTemplate, &r), c.result) << c.script;
        EXPECT_EQ(r.chosen, c.chosen) << c.script;
        EXPECT_EQ(r.log, c.log) << c.script;
        EXPECT_EQ(r.inits, 1);
    }
}

TEST(PlDialog, ANestedDialogTakesTheNextStepsThenTheOuterOneGoesOn)
{
    // The outer dialog takes "click 30", the inner one "select 20 1" and "cancel", and the outer
    // one the remaining two. Each has its own list, so the inner choice of green leaves the outer
    // one free to end on blue.
    Script script("click 30; select 20 1; cancel; select 20 2; ok");
    Recorder r;
    EXPECT_EQ(Dialog::Run(nullptr, kTemplate, &r), IdOk);
    EXPECT_EQ(r.innerResult, IdCancel);
    EXPECT_EQ(r.innerLog, (std::vector<std::string>{"20 changed", "2 clicked"}));
    EXPECT_EQ(r.chosen, "blue");
    EXPECT_EQ(GetDialogScriptRest(), "");
}

TEST(PlDialog, AStepThatDoesNotFitIsReportedAndCancels)
{
    // In order: an index past the end, an unknown control, an unknown item, a label clicked, an id
    // that is no number, a word too many, an unknown verb, and a negative index, which
    // SetSelection accepts from code but a step may not use.
    const char* const bad[] = {"select 20 3", "select 99 0", "choose 20 purple", "click 10", "click x",
                               "ok now", "wave 1", "select 20 -1"};
    for (const char* step : bad) {
        // The trailing "ok" tells cancelling from skipping: were the bad step merely passed over,
        // the run would return IdOk.
        Script script((std::string(step) + "; ok").c_str());
        LogCapture log;
        Recorder r;
        EXPECT_EQ(Dialog::Run(nullptr, kTemplate, &r), IdCancel) << step;
        ASSERT_EQ(log.Lines().size(), 1u) << step;
        EXPECT_EQ(log.Lines()[0].find("Dialog \"Choice\": "), 0u) << log.Lines()[0];
        EXPECT_EQ(GetDialogScriptRest(), "ok") << "the steps after it stay";
    }
}

TEST(PlDialog, ADefaultButtonThatDoesNotEndTheDialogCancelsIt)
{
    Script script("");
    LogCapture log;
    Recorder r;
    r.stubborn = true;
    EXPECT_EQ(Dialog::Run(nullptr, kTemplate, &r), IdCancel);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PlDialog, ControlsHoldTextsAndLists)
{
    struct Filler : DialogHandler {
        void OnInit(Dialog& d) override
        {
            EXPECT_TRUE(d.SetText(10, "Colour:"));
            EXPECT_FALSE(d.SetText(99, "x"));
            EXPECT_EQ(d.AddItem(10, "not a list"), -1);
            EXPECT_EQ(d.AddItem(20, "one"), 0);
            // A null text still takes up an index, so the count becomes 2.
            EXPECT_EQ(d.AddItem(20, nullptr), 1);
            EXPECT_EQ(d.GetCount(20), 2);
            EXPECT_FALSE(d.SetSelection(20, 2));
            // Minus one is accepted and means no selection, while 2, one past the last item, is
            // refused.
            EXPECT_TRUE(d.SetSelection(20, -1));
            EXPECT_EQ(d.GetItem(20, 5), nullptr);
            d.SetCaption("New caption");
            EXPECT_STREQ(d.GetCaption(), "New caption");
            EXPECT_STREQ(d.GetText(10), "Colour:");
            d.ResetList(20);
            EXPECT_EQ(d.GetCount(20), 0);
            EXPECT_EQ(d.GetSelection(20), -1);
            // Ending while filling answers at once.
            d.End(7);
        }
        void OnCommand(Dialog&, int, DialogNotify) override { ADD_FAILURE() << "nobody was asked"; }
    } filler;
    Script script("ok");
    EXPECT_EQ(Dialog::Run(nullptr, kTemplate, &filler), 7);
    EXPECT_EQ(Dialog::Run(nullptr, kTemplate, nullptr), -1);
    const DialogTemplate empty = {"", 10, 10, nullptr, 0};
    EXPECT_EQ(Dialog::Run(nullptr, empty, &filler), -1);
}

TEST(PlDialog, WhoAnswersDependsOnTheWindow)
{
    EXPECT_TRUE(DialogsAreScripted(nullptr));
    Window::SetHeadless(true);
    Window window;
    ASSERT_TRUE(window.Create("dialog", 320, 200, false));
    EXPECT_TRUE(DialogsAreScripted(&window)) << "a headless window has nobody in front of it";
    Window::SetHeadless(false);
    {
        Script script("ok");
        EXPECT_TRUE(HasDialogScript());
        EXPECT_TRUE(DialogsAreScripted(&window));
    }
    // The block's end destroyed the Script, which removes the script again.
    EXPECT_FALSE(HasDialogScript());
}
