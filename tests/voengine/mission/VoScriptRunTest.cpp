// Scripts compiled and run under recording built-ins: results, scheduling
// by game time, events calling events, inheritance and strings. Every
// script's code is checked against its stack sizes and cells (ScriptRig),
// and every string a script made is gone once its processes are.
#include "ScriptRig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using scripttest::Rig;

namespace {

// One script and the record it must leave. The record is a single text, so the order of the
// entries is checked as well as their values.
struct Case {
    const char* name;
    const char* script;
    // Passes run after the start. With 0, the record ends with what Main and the events it calls
    // do before their first wait. The expected texts put a pass at 0.25 s of game time: after
    // wait(0.5) the entry is marked @2.
    int passes;
    // PrintI, PrintF and PrintC leave I:, F: and C: entries, and Print leaves quoted text. The
    // number after @ is the pass, and entries made before the first pass have none. A script that
    // does not compile gives the compiler's messages instead.
    const char* expected;
};

// Operators of equal rank group from the right: 10 - 3 - 2 is 10 - (3 - 2) = 9, and 2 * 3 / 4 is 2
// * (3 / 4) = 0. A wait ends with the first pass that reaches its time: wait(0.6) begun at @1 ends
// at @4, after 0.75 s, and the wait(0.25) after it ends at @5. A solitare block stays locked
// through a wait, so Worker(2) takes the else branch and prints 102, while the return in Once
// frees the lock and both calls print 7.
const Case kCases[] = {
    {"IntegerOperatorsGroupAndAssociateAsTheLanguageSays",
     "object T { event Main { PrintI(10 - 3 - 2); PrintI(2 * 3 / 4); PrintI((10 - 3) - 2); PrintI(2 / 3 * 4);"
     " PrintI(-7 / 2); PrintI(1 + 2 * 3); PrintI(-2 + 5); PrintI(7 - -2); } }",
     0, "I:9 I:0 I:5 I:0 I:-3 I:7 I:3 I:9"},
    {"ConversionsFollowTheLeftOperand",
     "object T { event Main { PrintI(1 < 2.9); PrintI(2.9 > 1); PrintF(\"5\" + 1); PrintI(1 + \"5\");"
     " PrintI(\"42abc\" + 0); PrintF(7 / 2); PrintF(7.0 / 2); PrintI(3.99); PrintI(-3.99); PrintF(PI); } }",
     0, "I:1 I:1 F:6 I:6 I:42 F:3 F:3.5 I:3 I:-3 F:3.14159"},
    {"StringsJoinCompareAndConvert",
     "object T { event Main { Print(\"a\" << 5); Print(2.5 << \"x\"); Print(NULL << \"b\"); Print(-12 << \"\");"
     " PrintI(\"ab\" == \"ab\"); PrintI(\"ab\" != \"ab\"); PrintI(NULL == \"\"); PrintI(\"x\" == NULL);"
     " PrintI(\"\" == NULL); Print(NULL); Print(\"tab\\there\"); Print(1 << 2 << 3); } }",
     0, "'a5' '2.50x' 'b' '-12' I:1 I:0 I:1 I:0 I:1 null 'tab\there' '123'"},
    {"Coord3dPartsAndComponentwiseArithmetic",
     "object T { event Main { coord3d c = coord3d(5, 5, 5) - coord3d(1, 2, 3); PrintC(c);"
     " PrintC(coord3d(5, 5, 5) / coord3d(1, 2, 3)); PrintF(c.y); c.y = 7; c.yellow = 8; PrintC(c);"
     " PrintC(c - 1); PrintC(-c); c = 2; PrintC(c); c.z = c.x + 1; PrintC(c * 2.5); } }",
     0, "C:4,3,2 C:5,2.5,1.66667 F:3 C:4,8,2 C:3,7,1 C:-4,-8,-2 C:2,2,2 C:5,5,7.5"},
    {"LogicalOperatorsShortCircuit",
     "object T { event Main { PrintI(0 && Add(1, 2)); PrintI(1 || Add(1, 2)); PrintI(1 && Add(0, 0));"
     " PrintI(0 or Add(0, 1)); PrintI(!0); PrintI(!5); PrintI(not 0); PrintI(1 and 2); PrintI(0 OR 0); } }",
     0, "I:0 I:1 Add I:0 Add I:1 I:1 I:0 I:1 I:1 I:0"},
    {"LoopsBranchesAndContinue",
     "object T { event Main { int i = 0; int s = 0; while (i < 10) { i = i + 1; if (i == 5) continue; s = s + i; }"
     " PrintI(s); if (1) if (0) PrintI(1); else PrintI(2); if (0) PrintI(3); else { PrintI(4); } } }",
     0, "I:50 I:2 I:4"},
    {"DeclarationsInLoopsRunTheirInitialisersEachTime",
     "object T { event Main { int n = 0; while (n < 2) { int a = 5, b; PrintI(a + b); a = 7; b = 1;"
     " n = n + 1; } string s = \"x\" << n; Print(s); } }",
     0, "I:5 I:6 'x2'"},
    {"ObjectVariablesLastAndEventsTakeArguments",
     "object T { int count; string name; coord3d at;"
     " event Bump(int by; string why; coord3d where;) { count = count + by; name = why; at = at + where; }"
     " event Main { Bump(2, \"two\", coord3d(1, 1, 1)); Bump(3.7, 3, 2); PrintI(count); Print(name);"
     " PrintC(at); } }",
     0, "I:5 '3' C:3,3,3"},
    {"BuiltinResultsAreUsedOrDiscarded",
     "object T { event Main { Text(1); Vec(1.0); Add(1, 2); Print(Text(7)); PrintC(Vec(2));"
     " trigger t = Trig(5); PrintI(t); if (Trig(0)) PrintI(1); else PrintI(0); Noop(); } }",
     0, "Add 't7' C:2,4,6 I:5 I:0"},
    {"ACalledEventRunsUpToItsFirstWaitBeforeTheCallerGoesOn",
     "object T { event Slow { Print(\"slow1\"); wait(0.5); Print(\"slow2\"); }"
     " event Main { Slow(); Print(\"main\"); wait(0.75); Print(\"main2\"); } }",
     3, "'slow1' 'main' 'slow2'@2 'main2'@3"},
    {"WaitsCountElapsedGameTimeAndDropWhatIsLeftOver",
     "object T { event Main { wait(0); Print(\"zero\"); wait(0.6); Print(\"later\"); wait(0.25); Print(\"end\"); } }",
     6, "'zero'@1 'later'@4 'end'@5"},
    {"TimersWaitOnceAndActionsWaitForTheirCondition",
     "object T { int flag; timer Tick(0.5) { Print(\"tick\"); PrintI(Tick); }"
     " action Go(flag == 1) { Print(\"go\"); PrintI(Go); } event Main { PrintI(Tick); PrintI(Go); flag = 1; } }",
     4, "I:0 I:0 'go'@2 I:1@2 'tick'@3 I:1@3"},
    {"ContinueRestartsATimer",
     "object T { int n; timer Rep(0.25) { n = n + 1; PrintI(n); if (n < 3) continue; } event Main { Noop(); } }", 6,
     "I:1@2 I:2@3 I:3@4"},
    {"ContinueMakesAnActionWaitForItsConditionAgain",
     "object T { int n; action Go(n < 2) { n = n + 1; PrintI(n); continue; } event Main { Noop(); } }", 6,
     "I:1@2 I:2@3"},
    {"ATimerNamedLikeAVariableHidesIt",
     "object T { float Tick; timer Tick(0.25) { PrintI(Tick); } event Main { Tick = 2.5; PrintF(Tick); } }", 3,
     "F:2 I:1@2"},
    {"SyncWaitsForItsCondition",
     "object T { int ready; event Setter { wait(1.0); ready = 1; }"
     " event Main { Setter(); sync(ready); Print(\"synced\"); } }",
     8, "'synced'@6"},
    {"SyncWithATimeoutTestsFirstAndGivesUp",
     "object T { event Main { sync(1, 1.0); Print(\"at once\"); sync(0, 1.0); Print(\"timed out\"); } }", 6,
     "'at once' 'timed out'@4"},
    {"SolitareLetsOneThreadInAndReturnFreesTheLock",
     "object T { event Worker(int id;) { solitare { PrintI(id); wait(0.5); PrintI(id + 10); } else PrintI(id + 100); }"
     " event Once { solitare { PrintI(7); return; } else PrintI(8); }"
     " event Main { Worker(1); Worker(2); Once(); Once(); } }",
     3, "I:1 I:102 I:7 I:7 I:11@2"},
    {"InheritedEventsUseTheirBlockOfCells",
     "object Base { int hp; event Hurt(int by;) { hp = hp - by; PrintI(hp); } event Setup { hp = 100; } }"
     " object T { int before; inherit Base; }",
     0, "compile error: x.vos\nx.vos(1) : Error: Inheritances must be declared first in an object.\n"
        "x.vos : Warning: Object T is probably invalid.\n"},
    {"EventsOfInheritedObjectsRunOnTheInheritingProcess",
     "object Base { int hp; event Hurt(int by;) { hp = hp - by; PrintI(hp); } event Setup { hp = 100; } }"
     " object T { inherit Base; int extra; event Main { Setup(); Hurt(30); extra = hp; PrintI(extra + 1); } }",
     0, "I:70 I:71"},
    {"CallsReachTheNewestEventOfThatNameInTheProcessObject",
     "object Base { event Name { Print(\"base\"); } event Greet { Name(); } }"
     " object T { inherit Base; event Name { Print(\"derived\"); } event Main { Greet(); Name(); } }",
     0, "'derived' 'derived'"},
    {"KillEndsTheProcessWhenTheRunReturns",
     "object T { event Main { Print(\"a\"); kill; Print(\"b\"); wait(0.25); Print(\"c\"); } }", 2,
     "'a' Kill 'b'"},
    {"EventsStartedByBuiltinsRunAtTheNextPass",
     "object Other { timer Hello(0) { Print(\"other\"); } }"
     " object T { event Later { Print(\"later\"); } event Main { Start(\"Later\"); wait(0); PrintI(Spawn(\"Other\")); } }",
     4, "I:1@1 'later'@1 'other'@3"},
};

// GoogleTest finds this overload through the type's namespace and prints the case's name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptRun : public testing::TestWithParam<Case> {};

// The strings are counted after the processes are flushed, because a process still waiting or
// holding string variables may keep strings in use. A count above zero then means that a string
// was not released.
TEST_P(ScriptRun, RecordsWhatTheScriptDid)
{
    const Case& c = GetParam();
    // Each case gets its own rig, so neither processes nor strings of another script can enter the
    // record or the count.
    Rig rig;
    EXPECT_EQ(rig.Run(c.script, c.passes), c.expected) << c.script;
    rig.db.FlushProcesses();
    EXPECT_EQ(rig.db.GetStrings().GetCount(), 0u) << "strings left behind";
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Chains of one construct nest once however long they are: a sum of many
// terms (right-associative, as every operator), a mixed chain, a chain of
// logical operators and an else-if chain of many arms compile and give the
// values nested code would.
TEST(ScriptRunChains, LongOperatorAndElseIfChainsRunAsNestedCodeWould)
{
    // If each term cost a level of nesting, the chain of 2000 would be the first to fail, so
    // passing at both lengths shows that the depth does not grow with the chain.
    for (int length : {252, 2000}) {
        std::string sum = "1", alternate = "0", ors = "0", arms;
        long long expectedSum = 1;
        // Starts at 2 because the sum already holds 1. It comes to length * (length + 1) / 2,
        // which is 31878 for 252 and 2001000 for 2000.
        for (int i = 2; i <= length; ++i) {
            sum += " + " + std::to_string(i);
            expectedSum += i;
            // Mixes two operators in one chain. The remainder keeps each product at 0, 2 or 4.
            alternate += " - " + std::to_string(i % 3) + " * 2";
            ors += " || 0";
            // Each arm ends in an open else, which the next arm fills. The PrintI(0) added to the
            // script closes the last one.
            arms += "if (k == " + std::to_string(i) + ") PrintI(" + std::to_string(i) + "); else ";
        }
        // a - (b - (c - ...)): the signs alternate from the right.
        long long expectedAlternate = 0;
        // Works from the innermost term outward, as the script groups it. With terms up to 4 the
        // script has 0 - 2 * 2 - 0 * 2 - 1 * 2: the loop gives 2, then 0 - 2 = -2, then 4 + 2 = 6.
        for (int i = length; i >= 2; --i)
            expectedAlternate = (i % 3) * 2 - expectedAlternate;
        // The leading 0 of the chain is the outermost operand, so the 6 of that example becomes
        // -6.
        expectedAlternate = 0 - expectedAlternate;
        // k matches the last arm but one, so nearly all conditions are tested first and the arms
        // after it must be skipped. The 7 is the one true operand of the logical chain and stands
        // at its end, so the operands before it are all evaluated. The result is 1, not 7.
        const std::string script = "object T { event Main { int k = " + std::to_string(length - 1) +
                                   "; PrintI(" + sum + "); PrintI(" + alternate + "); PrintI(" + ors + " || 7); " +
                                   arms + "PrintI(0); } }";
        Rig rig;
        // The script never waits, so 0 passes are enough for all four entries.
        EXPECT_EQ(rig.Run(script.c_str(), 0), "I:" + std::to_string(expectedSum) + " I:" +
                                                   std::to_string(expectedAlternate) + " I:1 I:" +
                                                   std::to_string(length - 1))
            << length;
    }
}

} // namespace
