// The script machine: opcodes with exact results, scheduling by elapsed
// time, and what it does about faults a script can cause: division faults,
// runs that never wait, processes destroyed while in use, calls nested
// without end, handlers that answer wrongly.
#include "LogCapture.h"
#include "ScriptRig.h"

#include "voengine/mission/script/VoHandleTable.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VocCompiler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using scripttest::Rig;

namespace {

uint32_t Bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof(b));
    return b;
}

// An object "H" with one hand-written event "E" (locals cells, stack size)
// and a process of it.
struct HandCode {
    explicit HandCode(std::vector<uint32_t> code, int stack = 8, int locals = 4)
    {
        VoObject* o = rig.db.NewObject("H");
        o->AddVariable("m", VOTYPE_INTEGER);
        VoObjectEvent* e = new VoObjectEvent(rig.db.NewEventType("E"));
        for (int i = 0; i < locals; ++i)
            e->AddVariable(("l" + std::to_string(i)).c_str(), VOTYPE_INTEGER);
        e->SetStackSize(stack);
        e->SetCode(std::move(code));
        o->AddEvent(e);
        event = e;
        process = rig.db.NewProcess("h", o, &rig.recorder);
    }
    // Runs E at once and returns its thread when it is still there.
    VoThread* Start()
    {
        process->StartEvent("E", nullptr, true);
        return process->GetLastThread();
    }
    Rig rig;
    VoObjectEvent* event = nullptr;
    VoProcess* process = nullptr;
};

// Each opcode's listed stack effect is what the machine does: six cells
// under it, the opcode with a harmless operand, then a wait whose float is
// counted off again.
TEST(VoMachine, EveryOpcodeMovesTheStackAsItsTableSays)
{
    const int kUnder = 6;
    for (uint32_t op = 1; op <= VOP_KILL; ++op) {
        const int effect = VoStackEffect(op);
        if (effect == kVoStackEffectVaries || op == VOP_RETURN || op == VOP_END || op == VOP_KILL || op == VOP_WAIT)
            continue;
        std::vector<uint32_t> code;
        for (int i = 0; i < kUnder; ++i)
            code.insert(code.end(), {VOP_PUSH, 0});
        code.push_back(op);
        const int operands = VoOperandWords(op);
        // A jump lands on the next instruction; a string is empty.
        const uint32_t next = uint32_t(code.size() + 1);
        for (int i = 0; i < operands; ++i)
            code.push_back(op == VOP_JT || op == VOP_JNT || op == VOP_JMP ? next : 0);
        code.insert(code.end(), {VOP_PUSH, Bits(1000.0f), VOP_WAIT, VOP_END});
        HandCode h(code, 16);
        VoThread* t = h.Start();
        ASSERT_NE(t, nullptr) << VoOpcodeText(op);
        EXPECT_EQ(t->GetStackPointer() - t->GetStack(), kUnder + effect) << VoOpcodeText(op);
        // A string left on a waiting thread's stack is no local: its
        // reference goes by hand (compiled code never waits with one).
        if (op == VOP_SADD || op == VOP_ITOA || op == VOP_FTOA || op == VOP_PUSH_STRING)
            h.rig.db.GetStrings().Release(t->GetStackPointer()[-1].Handle());
    }
    // WAIT itself takes its seconds off.
    HandCode wait({VOP_PUSH, 0, VOP_PUSH, Bits(1000.0f), VOP_WAIT, VOP_END});
    VoThread* t = wait.Start();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetStackPointer() - t->GetStack(), 2 + VoStackEffect(VOP_WAIT));
}

TEST(VoMachine, OpcodesGiveTheirExactResults)
{
    struct OpCase {
        const char* what;
        std::vector<uint32_t> code; // leaves one cell in local 0
        uint32_t expected;
    };
    const uint32_t kIntMin = 0x80000000u;
    const OpCase cases[] = {
        {"IDIV rounds towards zero", {VOP_PUSH, uint32_t(-7), VOP_PUSH, 2, VOP_IDIV}, uint32_t(-3)},
        {"IMOD takes the sign of a", {VOP_PUSH, uint32_t(-7), VOP_PUSH, 2, VOP_IMOD}, uint32_t(-1)},
        {"FMOD truncates both", {VOP_PUSH, Bits(7.9f), VOP_PUSH, Bits(2.5f), VOP_FMOD}, Bits(1.0f)},
        {"IADD wraps", {VOP_PUSH, 0x7fffffffu, VOP_PUSH, 1, VOP_IADD}, kIntMin},
        {"IMUL keeps the low bits", {VOP_PUSH, 0x10000u, VOP_PUSH, 0x10000u, VOP_IMUL}, 0},
        {"INEG of the smallest", {VOP_PUSH, kIntMin, VOP_INEG}, kIntMin},
        {"AND", {VOP_PUSH, 12, VOP_PUSH, 10, VOP_AND}, 8},
        {"OR", {VOP_PUSH, 12, VOP_PUSH, 10, VOP_OR}, 14},
        {"XOR", {VOP_PUSH, 12, VOP_PUSH, 10, VOP_XOR}, 6},
        {"NOT", {VOP_PUSH, 5, VOP_NOT}, 0},
        {"CMP_LT is signed", {VOP_PUSH, uint32_t(-1), VOP_PUSH, 1, VOP_CMP_LT}, 1},
        {"CMPFLT_GE", {VOP_PUSH, Bits(2.5f), VOP_PUSH, Bits(2.5f), VOP_CMPFLT_GE}, 1},
        {"FTOI truncates", {VOP_PUSH, Bits(-2.9f), VOP_FTOI}, uint32_t(-2)},
        {"FTOI clamps", {VOP_PUSH, Bits(1e20f), VOP_FTOI}, 0x7fffffffu},
        {"FTOI of NaN", {VOP_PUSH, 0x7fc00000u, VOP_FTOI}, 0},
        {"ITOF", {VOP_PUSH, uint32_t(-3), VOP_ITOF}, Bits(-3.0f)},
        {"FSUB", {VOP_PUSH, Bits(1.0f), VOP_PUSH, Bits(0.25f), VOP_FSUB}, Bits(0.75f)},
        {"FDIV", {VOP_PUSH, Bits(1.0f), VOP_PUSH, Bits(4.0f), VOP_FDIV}, Bits(0.25f)},
        {"FNEG", {VOP_PUSH, Bits(1.5f), VOP_FNEG}, Bits(-1.5f)},
    };
    for (const OpCase& c : cases) {
        std::vector<uint32_t> code = c.code;
        code.insert(code.end(), {VOP_POP_LOCAL, 0, VOP_WAIT + 0});
        code.back() = VOP_PUSH;
        code.insert(code.end(), {Bits(1.0f), VOP_WAIT, VOP_END});
        HandCode h(code);
        VoThread* t = h.Start();
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->GetLocals()[0].Bits(), c.expected) << c.what;
    }
}

TEST(VoMachine, CoordinatesAndTextsConvertExactly)
{
    Rig rig;
    EXPECT_EQ(rig.Run("object T { event Main { PrintC(coord3d(5, 5, 5) - coord3d(1, 2, 3));"
                      " PrintC(coord3d(5, 5, 5) / coord3d(1, 2, 3)); Print(2.5 << \"\"); Print(-12 << \"\");"
                      " PrintI(\"42abc\" + 0); PrintI(NULL + 0); PrintF(\" -1.5e2x\" + 0); PrintI(\"  +17\" * 1);"
                      " PrintI(\"99999999999\" * 1); Print(1000000.0 << \"\"); PrintF(\"nope\" + 0); } }"),
              "C:4,3,2 C:5,2.5,1.66667 '2.50' '-12' I:42 I:0 F:-150 I:17 I:2147483647 '1000000.00' F:0");
}

TEST(VoMachine, StringsCompareByTextAndNullsOnlyWithNulls)
{
    Rig rig;
    VoStringTable& strings = rig.db.GetStrings();
    const uint32_t one = strings.New("same");
    const uint32_t two = strings.New("same");
    const uint32_t empty = strings.New("");
    const uint32_t noText = strings.New(nullptr);
    struct StrCase {
        uint32_t a, b;
        uint32_t equal;
    };
    const StrCase cases[] = {{0, 0, 1}, {one, one, 1}, {one, two, 1}, {0, empty, 0}, {empty, 0, 0},
                             {noText, empty, 1}, {one, empty, 0}};
    for (const StrCase& c : cases) {
        for (uint32_t op : {uint32_t(VOP_CMPSTR_EQ), uint32_t(VOP_CMPSTR_NE)}) {
            // Each operand cell owns a reference, which the comparison releases.
            strings.Retain(c.a);
            strings.Retain(c.b);
            VoObject* o = rig.db.NewObject("S");
            VoObjectEvent* e = new VoObjectEvent(rig.db.NewEventType("E"));
            e->AddVariable("r", VOTYPE_INTEGER);
            e->SetStackSize(2);
            e->SetCode({VOP_PUSH, c.a, VOP_PUSH, c.b, op, VOP_POP_LOCAL, 0, VOP_PUSH, 0, VOP_WAIT, VOP_END});
            o->AddEvent(e);
            VoProcess* p = rig.db.NewProcess("s", o, nullptr);
            p->StartEvent("E", nullptr, true);
            const uint32_t expected = op == VOP_CMPSTR_EQ ? c.equal : !c.equal;
            EXPECT_EQ(p->GetFirstThread()->GetLocals()[0].Bits(), expected) << c.a << " " << c.b << " op " << op;
            p->Destroy();
        }
    }
    for (uint32_t s : {one, two, empty, noText})
        strings.Release(s);
    EXPECT_EQ(strings.GetCount(), 0u);
}

TEST(VoMachine, WaitsRunOutByElapsedTime)
{
    // WAIT 0 goes on at the next refresh even when no time passed; 0.25 s in
    // steps of 0.1 s goes on at the third refresh, and the rest is dropped.
    HandCode h({VOP_PUSH, Bits(0.0f), VOP_WAIT, VOP_PUSH, 1, VOP_POP_LOCAL, 0, VOP_PUSH, Bits(0.25f), VOP_WAIT, VOP_PUSH,
                2, VOP_POP_LOCAL, 0, VOP_PUSH, Bits(0.1f), VOP_WAIT, VOP_PUSH, 3, VOP_POP_LOCAL, 0, VOP_PUSH,
                Bits(100.0f), VOP_WAIT, VOP_END});
    VoThread* t = h.Start();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetLocals()[0].Int(), 0);
    h.rig.db.RefreshAll(0.0f);
    EXPECT_EQ(t->GetLocals()[0].Int(), 1);
    h.rig.db.RefreshAll(0.1f);
    h.rig.db.RefreshAll(0.1f);
    EXPECT_EQ(t->GetLocals()[0].Int(), 1);
    EXPECT_NEAR(t->GetWait(), 0.05f, 1e-6f);
    h.rig.db.RefreshAll(0.1f);
    EXPECT_EQ(t->GetLocals()[0].Int(), 2);
    // 0.1 waited in a step of 0.1 runs (not more than the step); a longer
    // step does not carry over.
    h.rig.db.RefreshAll(0.5f);
    EXPECT_EQ(t->GetLocals()[0].Int(), 3);
    EXPECT_EQ(t->GetWait(), 100.0f);
}

TEST(VoMachine, InvalidWordsEndTheRunAndCodelessEventsNeverRun)
{
    HandCode h({VOP_PUSH, 1, VOP_POP_LOCAL, 0, 0, VOP_PUSH, 2, VOP_POP_LOCAL, 0, 71, VOP_PUSH, 3, VOP_POP_LOCAL, 0,
                VOP_END});
    VoThread* t = h.Start();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetLocals()[0].Int(), 1);
    h.rig.db.RefreshAll(0.1f);
    EXPECT_EQ(t->GetLocals()[0].Int(), 2);
    h.rig.db.RefreshAll(0.1f);
    EXPECT_EQ(h.process->GetFirstThread(), nullptr); // ran to its end

    Rig rig;
    VoObject* o = rig.db.NewObject("O");
    VoObjectEvent* none = new VoObjectEvent(rig.db.NewEventType("None"));
    o->AddEvent(none);
    VoProcess* p = rig.db.NewProcess("p", o, nullptr);
    EXPECT_TRUE(p->StartEvent("None", nullptr, true));
    rig.db.RefreshAll(1.0f);
    ASSERT_NE(p->GetFirstThread(), nullptr); // stays until its process goes
    EXPECT_EQ(p->GetFirstThread()->GetInstructionPointer(), nullptr);
}

TEST(VoMachine, AThreadWithoutItsStackNeverRuns)
{
    // Code but no stack: such a thread would write past what it has.
    HandCode h({VOP_PUSH, 1, VOP_POP_LOCAL, 0, VOP_END}, 0);
    EXPECT_FALSE(h.process->StartEvent("E", nullptr, true));
    EXPECT_EQ(h.process->GetFirstThread(), nullptr);
}

TEST(VoMachine, DivisionFaultsGiveDefinedResultsAndOneLineEach)
{
    LogCapture log;
    Rig rig;
    EXPECT_EQ(rig.Run("object T { event Main { int zero; int min = -2147483647 - 1; PrintI(7 / zero);"
                      " PrintI(min / -1); PrintF(2.5 / 0); Print(\"still here\"); } }"),
              "I:0 I:-2147483648 F:inf 'still here'");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "Script error in event Main of process 'p': integer division by zero\n");
    EXPECT_EQ(log.Lines()[1], "Script error in event Main of process 'p': integer division overflows\n");

    log.Clear();
    HandCode h({VOP_PUSH, 7, VOP_PUSH, 0, VOP_IMOD, VOP_POP_LOCAL, 0, VOP_PUSH, 0x80000000u, VOP_PUSH, uint32_t(-1),
                VOP_IMOD, VOP_POP_LOCAL, 1, VOP_PUSH, Bits(7.5f), VOP_PUSH, Bits(0.5f), VOP_FMOD, VOP_POP_LOCAL, 2,
                VOP_PUSH, Bits(1.0f), VOP_WAIT, VOP_END});
    VoThread* t = h.Start();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetLocals()[0].Int(), 0);
    EXPECT_EQ(t->GetLocals()[1].Int(), 0);
    EXPECT_EQ(t->GetLocals()[2].Float(), 0.0f);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "Script error in event E of process 'h': integer remainder by zero\n");
    EXPECT_EQ(log.Lines()[1], "Script error in event E of process 'h': remainder by zero\n");
}

TEST(VoMachine, ALoopThatNeverWaitsIsStoppedOnceAndTheRestGoesOn)
{
    LogCapture log;
    Rig rig;
    rig.db.SetInstructionBudget(10000);
    EXPECT_EQ(rig.Run("object T { int turns; event Spin { while (1) turns = turns + 1; }"
                      " event Main { Spin(); Print(\"after\"); wait(0.25); Print(\"later\"); } }",
                      2),
              "'after' 'later'@1");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "Script error in event Spin of process 'p': stopped after more than 10000 instructions without a wait"
              " (object T)\n");
    VoProcess* p = rig.db.GetProcessByName("p");
    ASSERT_NE(p, nullptr);
    const int turns = p->GetMain()[0].Int();
    EXPECT_GT(turns, 100);
    EXPECT_LT(turns, 10000);

    // The caller's own loop pays for its calls: calling forever is stopped too.
    log.Clear();
    Rig calls;
    calls.db.SetInstructionBudget(10000);
    calls.Run("object T { event Tiny { Noop(); } event Main { while (1) { Tiny(); } } }");
    EXPECT_EQ(log.Lines().size(), 1u);
    // So are calls nested in calls that multiply without a loop.
    log.Clear();
    std::string script = "object T { event E0 { Noop(); }";
    for (int i = 1; i <= 12; ++i) {
        const std::string prev = "E" + std::to_string(i - 1) + "(); ";
        script += " event E" + std::to_string(i) + " { " + prev + prev + prev + prev + "}";
    }
    script += " event Main { E12(); } }";
    Rig nested;
    nested.db.SetInstructionBudget(100000);
    nested.Run(script);
    EXPECT_GE(log.Lines().size(), 1u);
    EXPECT_EQ(nested.db.GetStrings().GetCount(), 0u);
}

// A loop stopped two calls deep, where both callees run in place: each
// caller goes on after its call with its own cells, and nothing is left
// holding a string.
TEST(VoMachine, ALoopStoppedDeepInACallChainLetsItsCallersGoOn)
{
    LogCapture log;
    Rig rig;
    rig.db.SetInstructionBudget(10000);
    EXPECT_EQ(rig.Run("object T { int turns; event Spin { string t = \"t\" << 1; while (1) turns = turns + 1; }"
                      " event B(int a;) { string u = \"u\" << a; Spin(); PrintI(a); Print(u); }"
                      " event Main { int x = 3; B(x); PrintI(x); } }"),
              "I:3 'u3' I:3");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("event Spin of process 'p': stopped after more than 10000 instructions"),
              std::string::npos)
        << log.Lines()[0];
    EXPECT_EQ(rig.db.GetStrings().GetCount(), 0u);
}

TEST(VoMachine, ALongSetupLoopRunsToItsEndUnderTheDefaultBudget)
{
    LogCapture log;
    Rig rig;
    ASSERT_EQ(rig.db.GetInstructionBudget(), VoDatabase::kDefaultInstructionBudget);
    // Far more than a million instruction words, and far less than a second.
    EXPECT_EQ(rig.Run("object T { int turns; event Main { while (turns < 300000) turns = turns + 1;"
                      " Print(\"done\"); } }"),
              "'done'");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(rig.db.GetProcessByName("p")->GetMain()[0].Int(), 300000);
}

TEST(VoMachine, AnEndlessRunIsStoppedByTheClockAndNamed)
{
    LogCapture log;
    Rig rig;
    rig.db.SetTimeBudget(20);
    // A loop that calls and never waits.
    EXPECT_EQ(rig.Run("object Spinner { event Tiny { Noop(); } event Busy { while (1) Tiny(); }"
                      " event Main { Busy(); Print(\"after\"); } }",
                      0, "Spinner"),
              "'after'");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Script error in event Busy of process 'p': stopped after more than 20 ms without a wait"
                              " (object Spinner)\n");

    // A jump to itself with nothing on the stack ends the same way.
    log.Clear();
    HandCode still({VOP_JMP, 0});
    still.rig.db.SetTimeBudget(20);
    EXPECT_EQ(still.Start(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Script error in event E of process 'h': stopped after more than 20 ms without a wait"
                              " (object H)\n");
}

// A local's step followed by a jump runs as one step: backward (a loop's
// end), forward (an "if" arm skipping its "else"), and with the step's
// words reached by a jump of their own.
TEST(VoMachine, StepsAndTheirJumpsGiveExactCounts)
{
    const struct {
        const char* body;
        const char* printed;
    } cases[] = {
        {"int i; int s; while (i < 10) { s = s + i; i = i + 1; } PrintI(s); PrintI(i);", "I:45 I:10"},
        {"int i; int j; while (i < 6) { if (i < 3) i = i + 1; else i = i + 2; j = j + 1; } PrintI(i); PrintI(j);",
         "I:7 I:5"},
        {"int i = 5; while (i < 5) i = i + 1; PrintI(i);", "I:5"},
        {"int i = 4; while (i < 5) i = i + 1; PrintI(i);", "I:5"},
    };
    for (const auto& c : cases) {
        Rig rig;
        EXPECT_EQ(rig.Run(std::string("object T { event Main { ") + c.body + " } }"), c.printed) << c.body;
    }
}

// Every fused compare-and-jump form (two locals, a local and a number, a
// main variable and a number, two values on the stack) with each
// comparison, its left operand below, equal to and above the right, in
// an "if" and a "while": each prints 1 when the comparison holds.
TEST(VoMachine, FusedComparisonsHoldExactlyAtTheirEdges)
{
    struct Form {
        const char* left;  // the left operand, holding the value
        const char* right; // the right operand, 5
    };
    const Form forms[] = {{"a", "b"}, {"a", "5"}, {"m", "5"}, {"(a + 0)", "(b + 0)"}};
    struct Op {
        const char* text;
        bool (*holds)(int, int);
        const char* escape; // a left value for which it does not hold: ends the loop
    };
    const Op ops[] = {
        {"==", [](int x, int y) { return x == y; }, "0"}, {"!=", [](int x, int y) { return x != y; }, "5"},
        {">=", [](int x, int y) { return x >= y; }, "0"}, {">", [](int x, int y) { return x > y; }, "0"},
        {"<=", [](int x, int y) { return x <= y; }, "9"}, {"<", [](int x, int y) { return x < y; }, "9"},
    };
    std::string body, expected;
    for (const Form& f : forms)
        for (const Op& op : ops)
            for (int value : {4, 5, 6}) {
                const std::string cond = std::string(f.left) + " " + op.text + " " + f.right;
                body += " a = " + std::to_string(value) + "; m = a;";
                body += " if (" + cond + ") PrintI(1); else PrintI(0);";
                body += " n = 0; while (" + cond + ") { n = 1; a = " + op.escape + "; m = a; } PrintI(n);";
                const char* bit = op.holds(value, 5) ? "I:1" : "I:0";
                expected += std::string(expected.empty() ? "" : " ") + bit + " " + bit;
            }
    Rig rig;
    EXPECT_EQ(rig.Run("object T { int m; event Main { int a; int b = 5; int n;" + body + " } }"), expected);
}

// Calls nested in calls stop at the run depth limit whichever way the
// deepest call is made: in place inside the caller's loop, or as a run of
// its own.
TEST(VoMachine, NestedCallsStopExactlyAtTheDepthLimit)
{
    // Base's Loop runs in place in the run that calls it; Again reaches
    // Derived's Again, which runs in a run of its own. Big has more cells
    // than a run in place holds, so it runs on its own too and shifts the
    // depths by one: then the call that meets the limit is Loop's, in place.
    std::string big = "event Big { int c0";
    for (int i = 1; i < 130; ++i)
        big += ", c" + std::to_string(i);
    big += "; Loop(); }";
    struct DepthCase {
        const char* start; // Main's call
        int loops;         // times Loop is entered
        const char* stop;  // the call refused
    };
    const DepthCase cases[] = {
        {"Loop();", VoDatabase::kMaxRunDepth / 2, "Again"},
        {"Big();", VoDatabase::kMaxRunDepth / 2 - 1, "Loop"},
    };
    for (const DepthCase& c : cases) {
        LogCapture log;
        Rig rig;
        EXPECT_EQ(rig.Run("object Base { int d; event Again { Noop(); } event Loop { d = d + 1; Again(); } }"
                          " object T { inherit Base; event Again { Loop(); } " +
                          big + " event Main { " + c.start + " PrintI(d); } }"),
                  "I:" + std::to_string(c.loops))
            << c.start;
        ASSERT_EQ(log.Lines().size(), 1u) << c.start;
        EXPECT_NE(log.Lines()[0].find(std::string("event calls nested too deep at ") + c.stop), std::string::npos)
            << log.Lines()[0];
    }
}

// Runs nested to the limit take a bounded part of the thread's stack: the
// limit is set from what one level of nesting measures here (the sanitized
// build's frames are the largest).
TEST(VoMachine, RunsNestedToTheLimitStayWithinTheirShareOfTheStack)
{
    EXPECT_GE(VoDatabase::kMaxRunDepth, 256) << "scripts may nest a few hundred calls deep";
    LogCapture log;
    Rig rig;
    // Each Again runs in a run of its own: every level is a nested run.
    rig.Run("object Base { int d; event Again { Noop(); } event Loop { d = d + 1; Noop(); Again(); } }"
            " object T { inherit Base; event Again { Loop(); } event Main { Noop(); Loop(); PrintI(d); } }");
    ASSERT_NE(rig.recorder.lowestStack, 0u);
    const uintptr_t used = rig.recorder.highestStack - rig.recorder.lowestStack;
    const size_t perLevel = used / size_t(VoDatabase::kMaxRunDepth);
    std::printf("nested runs: %zu bytes of stack for %d levels, %zu a level\n", size_t(used),
                VoDatabase::kMaxRunDepth, perLevel);
    EXPECT_LE(used, VoDatabase::kRunStackShare);
}

TEST(VoMachine, KillInsideANestedRunDestroysTheProcessAfterItsRunsEnd)
{
    Rig rig;
    EXPECT_EQ(rig.Run("object T { string s; event Inner { s = \"kept\"; kill; Print(\"after kill\"); }"
                      " event Main { Inner(); Print(\"never\"); } }"),
              "Kill 'after kill'");
    EXPECT_EQ(rig.db.GetProcessByName("p"), nullptr);
    EXPECT_EQ(rig.db.GetStrings().GetCount(), 0u);

    // Killed from the outer run after a call: the calls go on as usual.
    Rig outer;
    EXPECT_EQ(outer.Run("object T { event Inner { Print(\"inner\"); wait(1); }"
                        " event Main { kill; Inner(); Print(\"never\"); } }"),
              "Kill 'inner'");
    EXPECT_EQ(outer.db.GetProcessByName("p"), nullptr);
}

TEST(VoMachine, FlushingProcessesFromARunIsSafe)
{
    Rig rig;
    ASSERT_TRUE(rig.Compile("object T { string s; event Main { s = \"x\" << 1; wait(0.25); Flush(); Print(\"gone\"); } }"
                            " object U { timer Tick(0.25) { Print(\"u\"); wait(0.25); Print(\"u2\"); } }"));
    VoProcess* older = rig.db.NewProcess("older", rig.db.GetObjectByName("U"), &rig.recorder);
    VoProcess* p = rig.db.NewProcess("p", rig.db.GetObjectByName("T"), &rig.recorder);
    ASSERT_NE(older, nullptr);
    p->StartEvent("Main", nullptr, true);
    rig.Passes(4);
    // The newest process runs first; its flush ends the older before its turn.
    EXPECT_EQ(rig.recorder.Joined(), "Flush@1");
    EXPECT_EQ(rig.db.GetProcessByName(nullptr), nullptr);
    EXPECT_EQ(rig.db.GetStrings().GetCount(), 0u);
}

TEST(VoMachine, CallsNestedWithoutEndStopWithALine)
{
    // Base's Again reaches Derived's Again by name, which calls Base's Loop
    // again: endless through inheritance alone.
    LogCapture log;
    Rig rig;
    EXPECT_EQ(rig.Run("object Base { event Again { Noop(); } event Loop { Again(); } }"
                      " object T { inherit Base; event Again { Loop(); } event Main { Loop(); Print(\"back\"); } }"),
              "'back'");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Script error in event Loop of process 'p': event calls nested too deep at Again\n");
}

TEST(VoMachine, AnEventReachedWithOtherArgumentsIsNotStarted)
{
    LogCapture log;
    Rig rig;
    EXPECT_EQ(rig.Run("object Base { event Say(string s;) { Print(s); } event Greet { Say(\"hello\"); } }"
                      " object T { inherit Base; event Say(int n;) { PrintI(n); } event Main { Greet(); Say(4); } }"),
              "I:4");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Script error in event Greet of process 'p': event Say takes other arguments here\n");
    rig.db.FlushProcesses();
    EXPECT_EQ(rig.db.GetStrings().GetCount(), 0u); // the dropped argument was released
}

TEST(VoMachine, HandlersThatAnswerWronglyOrAreMissingLeaveTheStackRight)
{
    LogCapture log;
    Rig rig;
    EXPECT_EQ(rig.Run("object T { event Main { PrintI(Bad() + 1); } }"), "I:2");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Script error in event Main of process 'p': Bad gave 3 result cells instead of 1\n");

    // Without any handler built-ins give zero results and their string
    // arguments are released.
    VoDatabase db(nullptr);
    const auto add = [&](const char* name, eTypes result, std::vector<eTypes> arguments) {
        VoEventType* f = db.NewFunctionType(name, 1000, nullptr);
        f->SetReturnType(result);
        for (eTypes t : arguments)
            f->AddArgument("a", t);
    };
    add("Add", VOTYPE_INTEGER, {VOTYPE_INTEGER, VOTYPE_INTEGER});
    add("Text", VOTYPE_STRING, {VOTYPE_INTEGER});
    add("Print", VOTYPE_NONE, {VOTYPE_STRING});
    add("Vec", VOTYPE_COORD3D, {VOTYPE_STRING});
    db.Compile("object T { int n; string s; coord3d c; event Main { n = Add(2, 3) + 1; s = Text(4) << \"!\";"
               " Print(\"dropped\"); c = Vec(\"x\") + coord3d(1, 2, 3); } }",
               "x.vos");
    ASSERT_FALSE(db.IsError()) << db.GetCompiler()->GetText();
    VoProcess* p = db.NewProcess("p", db.GetObjectByName("T"), nullptr);
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(p->GetMain()[0].Int(), 1);
    EXPECT_STREQ(db.GetStrings().GetText(p->GetMain()[1].Handle()), "!");
    EXPECT_EQ(p->GetMain()[2].Float(), 1.0f);
    EXPECT_EQ(p->GetMain()[4].Float(), 3.0f);
    db.FlushProcesses();
    EXPECT_EQ(db.GetStrings().GetCount(), 0u);
}

TEST(VoMachine, ProcessesRefreshNewestFirstAndNewOnesWaitForTheNextPass)
{
    Rig rig;
    ASSERT_TRUE(rig.Compile("object A { timer T(0) { Print(\"a\"); wait(0); Print(\"a2\"); } }"
                            " object B { timer T(0) { Print(\"b\"); Spawn(\"A\"); } }"));
    rig.db.NewProcess("a", rig.db.GetObjectByName("A"), &rig.recorder);
    rig.db.NewProcess("b", rig.db.GetObjectByName("B"), &rig.recorder);
    rig.Passes(4);
    EXPECT_EQ(rig.recorder.Joined(), "'b'@2 'a'@2 'a2'@3 'a'@4");
}

TEST(VoMachine, HandlesOfThingsThatWentResolveToNull)
{
    Rig rig;
    ASSERT_TRUE(rig.Compile("object T { event Main { wait(1); } }"));
    VoProcess* p = rig.db.NewProcess("p", rig.db.GetObjectByName("T"), &rig.recorder);
    p->StartEvent("Main", nullptr, true);
    const uint32_t process = p->GetHandle();
    const uint32_t thread = p->GetFirstThread()->GetHandle();
    EXPECT_EQ(rig.db.GetProcess(process), p);
    EXPECT_EQ(rig.db.GetThread(thread), p->GetFirstThread());
    p->Destroy();
    EXPECT_EQ(rig.db.GetProcess(process), nullptr);
    EXPECT_EQ(rig.db.GetThread(thread), nullptr);
    // A new process may take the slot, never the handle.
    VoProcess* q = rig.db.NewProcess("q", rig.db.GetObjectByName("T"), &rig.recorder);
    EXPECT_NE(q->GetHandle(), process);
    EXPECT_EQ(rig.db.GetProcess(process), nullptr);

    int trigger = 3;
    const uint32_t t = rig.db.NewTriggerHandle(&trigger);
    EXPECT_EQ(rig.db.GetTrigger(t), &trigger);
    rig.db.ForgetTrigger(t);
    EXPECT_EQ(rig.db.GetTrigger(t), nullptr);
    EXPECT_EQ(rig.db.NewTriggerHandle(nullptr), 0u);
}

TEST(VoHandleTable, ReusesSlotsOldestFirstWithANewGeneration)
{
    VoHandleTable<int> table;
    int a = 1, b = 2, c = 3;
    const uint32_t ha = table.Add(&a);
    const uint32_t hb = table.Add(&b);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(table.Get(ha), &a);
    EXPECT_EQ(table.Get(0), nullptr);
    EXPECT_EQ(table.Get(0xffffffffu), nullptr);
    table.Remove(ha);
    table.Remove(hb);
    table.Remove(ha); // stale: nothing
    EXPECT_EQ(table.GetCount(), 0u);
    const uint32_t hc = table.Add(&c);
    EXPECT_EQ(hc & VoHandleTable<int>::kMaxSlots, ha & VoHandleTable<int>::kMaxSlots); // a's slot first
    EXPECT_NE(hc, ha);
    EXPECT_EQ(table.Get(ha), nullptr);
    EXPECT_EQ(table.Get(hc), &c);
    int seen = 0;
    table.ForEach([&](int* item) { seen += *item; });
    EXPECT_EQ(seen, 3);
}

} // namespace

namespace {

// The events a process's threads run, oldest first.
std::string Threads(const VoProcess* p)
{
    std::string s;
    for (const VoThread* t = p->GetFirstThread(); t; t = t->GetNext())
        s += (s.empty() ? "" : " ") + std::string(t->GetEvent()->GetDeclaration()->GetName());
    return s;
}

TEST(VoMachine, CalledEventsThatEndAtOnceLeaveNoThread)
{
    Rig rig;
    ASSERT_TRUE(rig.Compile("object T { string kept; event Join(string a; string b;) { string c = a << b; kept = c; }"
                            " event Main { Join(\"x\", \"y\"); Join(kept, \"z\"); Print(kept); wait(1); } }"));
    VoProcess* p = rig.db.NewProcess("p", rig.db.GetObjectByName("T"), &rig.recorder);
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(rig.recorder.Joined(), "'xyz'");
    EXPECT_EQ(Threads(p), "Main");
    p->Destroy();
    EXPECT_EQ(rig.db.GetStrings().GetCount(), 0u);
}

TEST(VoMachine, CalledEventsBecomeThreadsInTheOrderTheyWereCalled)
{
    // B waits, C calls D which waits, then C waits: each becomes a thread
    // where its call would have put it.
    Rig rig;
    ASSERT_TRUE(rig.Compile("object T { event B { wait(1); } event D { wait(1); }"
                            " event C { D(); wait(1); } event Main { B(); C(); wait(1); } }"));
    VoProcess* p = rig.db.NewProcess("p", rig.db.GetObjectByName("T"), &rig.recorder);
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(Threads(p), "Main B C D");
    rig.Passes(4, 0.5f);
    EXPECT_EQ(Threads(p), "");
}

// Calls made by events that run in place run in place too, up to a depth
// and as long as their cells fit; past either, and whenever one of the
// chain must be seen, the chain becomes threads. Each way gives the same
// values, threads and strings.
TEST(VoMachine, CallsNestedInPlaceGiveWhatThreadsWould)
{
    // Events F0..F<n-1>, each but the first calling the one before it with
    // one argument less: body(k) is F<k>'s body, "CALL" standing for the call.
    const auto chain = [](const std::string& head, int n, const std::string& body, const std::string& main) {
        std::string script = "object T { " + head;
        for (int k = 0; k < n; ++k) {
            std::string b = body;
            const std::string call = k > 0 ? "F" + std::to_string(k - 1) + "(a - 1);" : "";
            b.replace(b.find("CALL"), 4, call);
            script += " event F" + std::to_string(k) + "(int a;) { " + b + " }";
        }
        return script + " event Main { " + main + " } }";
    };
    std::string cells = "int c0";
    for (int i = 1; i < 100; ++i)
        cells += ", c" + std::to_string(i);
    struct NestCase {
        const char* what;
        std::string script;
        const char* printed;
        const char* threads; // left after Main's start; null: the process is gone
    };
    const NestCase cases[] = {
        {"a chain deeper than runs in place", chain("int r;", 12, "r = r * a; CALL", "r = 1; F11(12); PrintI(r);"),
         "I:479001600", ""},
        {"strings held all down a deep chain",
         chain("string kept;", 12, "string b = kept << \"x\"; kept = b; CALL string c = b << \"y\"; kept = c;",
               "kept = \"a\"; F11(12); Print(kept);"),
         "'axy'", ""},
        {"callees with many cells", chain("int r;", 4, cells + " = a; r = r + c99; CALL", "F3(5); PrintI(r);"),
         "I:14", ""},
        {"the innermost waits: the chain becomes threads in call order",
         "object T { event D { wait(1); Print(\"d\"); } event C { D(); Print(\"c\"); wait(1); }"
         " event B { C(); Print(\"b\"); } event Main { B(); wait(1); } }",
         "'c' 'b'", "Main C D"},
        {"a local passed as the argument is the callee's copy",
         "object T { event D(int a;) { a = a + 1; PrintI(a); } event C(int b;) { D(b); D(b); PrintI(b); }"
         " event Main { int x = 7; C(x); D(x); PrintI(x); } }",
         "I:8 I:8 I:7 I:8 I:7", ""},
        {"a callee given a local waits: the caller goes on after the call",
         "object T { event D(int a;) { wait(1); PrintI(a); } event Main { int x = 5; D(x); PrintI(x + 1); wait(1); } }",
         "I:6", "Main D"},
        {"a kill deep in the chain",
         "object T { string s; event K { s = \"k\" << 1; kill; Print(\"after kill\"); }"
         " event J { string t = \"j\" << 2; K(); Print(t); } event Main { J(); Print(\"never\"); } }",
         "Kill 'after kill'", nullptr},
    };
    for (const NestCase& c : cases) {
        Rig rig;
        ASSERT_TRUE(rig.Compile(c.script)) << c.what << ": " << rig.db.GetCompiler()->GetText();
        VoProcess* p = rig.db.NewProcess("p", rig.db.GetObjectByName("T"), &rig.recorder);
        p->StartEvent("Main", nullptr, true);
        EXPECT_EQ(rig.recorder.Joined(), c.printed) << c.what;
        if (c.threads) {
            EXPECT_EQ(Threads(p), c.threads) << c.what;
            rig.Passes(4, 0.5f);
            p->Destroy();
        } else {
            EXPECT_EQ(rig.db.GetProcessByName("p"), nullptr) << c.what;
        }
        EXPECT_EQ(rig.db.GetStrings().GetCount(), 0u) << c.what;
    }
}

// The machine remembers which event a call reaches; whatever changes that
// answer (the event becoming an action, or going) is seen by the next call.
TEST(VoMachine, RememberedCallsFollowTheEventsAsTheyChange)
{
    Rig rig;
    ASSERT_TRUE(rig.Compile("object T { event F(int a;) { PrintI(a); } event Main { F(1); F(2); } }"));
    VoObject* object = rig.db.GetObjectByName("T");
    VoProcess* p = rig.db.NewProcess("p", object, &rig.recorder);
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(rig.recorder.Joined(), "I:1 I:2");
    int offset = 0;
    VoObjectEvent* f = object->FindEvent("F", &offset);
    ASSERT_NE(f, nullptr);

    f->SetAutoexec(true); // an action is never started by a call
    rig.recorder.calls.clear();
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(rig.recorder.Joined(), "");

    f->SetAutoexec(false);
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(rig.recorder.Joined(), "I:1 I:2");

    delete f; // calls reach nothing now
    rig.recorder.calls.clear();
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(rig.recorder.Joined(), "");
    EXPECT_EQ(Threads(p), "");
    p->Destroy();
}

TEST(VoMachine, ACalledEventCallingABuiltinIsAThreadOfItsOwnProcess)
{
    class Checker : public scripttest::Recorder {
    public:
        using Recorder::Recorder;
        int Call(int id, VoCell* args) override
        {
            if (id == kNoop) {
                const VoThread* t = db->GetThread(args[0].Handle());
                seen = t ? std::string(t->GetEvent()->GetDeclaration()->GetName()) + " of " + t->GetProcess()->GetName()
                         : "no thread";
            }
            return Recorder::Call(id, args);
        }
        VoDatabase* db = nullptr;
        std::string seen;
    };
    VoDatabase db(nullptr);
    Checker checker(db);
    checker.db = &db;
    db.Compile("object T { int n; event Inner(int a;) { n = a; Noop(); n = n + 1; } event Main { Inner(41); } }",
               "x.vos");
    ASSERT_FALSE(db.IsError()) << db.GetCompiler()->GetText();
    VoProcess* p = db.NewProcess("p", db.GetObjectByName("T"), &checker);
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(checker.seen, "Inner of p");
    EXPECT_EQ(p->GetMain()[0].Int(), 42);
    EXPECT_EQ(Threads(p), "");
}

} // namespace

namespace {

TEST(VoMachine, FlushingEverythingFromARunKeepsTheRunningCode)
{
    class Flusher : public scripttest::Recorder {
    public:
        using Recorder::Recorder;
        int Call(int id, VoCell* args) override
        {
            if (id == kFlush) {
                db->FlushAll();
                return 0;
            }
            return Recorder::Call(id, args);
        }
        VoDatabase* db = nullptr;
    };
    LogCapture log;
    VoDatabase db(nullptr);
    Flusher flusher(db);
    flusher.db = &db;
    db.Compile("object T { string s; event Main { s = \"x\" << 1; Flush(); Print(s); } }", "x.vos");
    ASSERT_FALSE(db.IsError());
    db.NewProcess("p", db.GetObjectByName("T"), &flusher)->StartEvent("Main", nullptr, true);
    EXPECT_EQ(flusher.Joined(), "");
    EXPECT_EQ(db.GetProcessByName(nullptr), nullptr);
    EXPECT_NE(db.GetObjectByName("T"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "VoDatabase: scripts are running; their objects are kept\n");
    EXPECT_EQ(db.GetStrings().GetCount(), 0u);
}

} // namespace
