// Times the mission script front end (tokenizer and parser) on a generated
// level script of many units, and on hostile scripts that would cost
// exponential or quadratic time without the parser's remembered results
// and look-ahead tables.
//   script_bench [units]

#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "platform/sys/Clock.h"
#include "voengine/mission/script/VoScript.h"
#include "voengine/text/TextToolkit.h"

#include <cstdio>
#include <string>

namespace {

// The text grows in step with the units: each adds one declaration, one comment and ten calls, of
// which the first creates the actor and the other nine configure it. A thousand units therefore
// give a thousand declarations and ten thousand calls.
std::string LevelScript(int units)
{
    std::string s = "object LevelData\n{\n";
    for (int i = 0; i < units; ++i)
        s += "  int       m_uidUnit" + std::to_string(i) + ";\n";
    s += "\n  event SetupLevelData\n  {\n    LoadUserLevel( \"bench\" );\n";
    for (int i = 0; i < units; ++i) {
        const std::string n = "m_uidUnit" + std::to_string(i);
        s += "    // Actor Unit" + std::to_string(i) + "\n";
        s += "    " + n + " = CreateActor( \"GuTank\", \"Unit\", \"kitchen\", coord3d(1.000000, 2.000000, "
             "3.000000), coord3d(0.000000, PI+0.500000, 0.000000) );\n";
        s += "    SetPickupType( " + n + ", \"PuFuel\" );\n";
        s += "    SetSquad( " + n + ", 3 );\n    SetTeam( " + n + ", 2 );\n    SetRank( " + n + ", 0 );\n";
        s += "    AIActivate( " + n + " );\n    AISetStayRoom( " + n + ", 1 );\n";
        s += "    AISetAggression( " + n + ", 50 );\n    AISetPickupPrio( " + n + ", 50 );\n";
        s += "    AISetAttackPrio( " + n + ", 50 );\n\n";
    }
    s += "  }\n\n}\n";
    return s;
}

// Repeats open and close depth times around inner, inside the smallest object and event that can
// hold a statement. With "-(", "1", ")" and depth 2 the statement reads x = -(-(1)); and with an
// empty close, "a + " at depth 2 gives x = a + a + 1.
std::string Nested(const char* open, const char* inner, const char* close, int depth)
{
    std::string s = "object O { event E { x = ";
    for (int i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s + "; } }\n";
}

// Takes an earlier reading of the counter, not a duration.
double Seconds(int64_t from)
{
    return static_cast<double>(pl::PerfCounter() - from) / static_cast<double>(pl::PerfFrequency());
}

// Every text gets its own database and compiler, built before the clock starts, so nothing kept
// from one script can speed up the next.
void Run(const char* what, const std::string& text)
{
    VoDatabase database(nullptr);
    VocCompiler& compiler = *database.GetCompiler();

    const int64_t t0 = pl::PerfCounter();
    TextLog log;
    // Uses the compiler's own lexical rules, so this pass splits the text by the same rules the
    // compiler holds.
    Tokenizer tokens(text.c_str(), &log, &compiler.GetLexRules().Main());
    const double lex = Seconds(t0);

    const int64_t t1 = pl::PerfCounter();
    // Parse is given the raw text and not the tokens made above, so this time includes tokenizing
    // again. With 12 ms for the first figure and 40 ms for the second, parsing itself took about
    // 28 ms.
    ParseTree tree = compiler.Parse(text.c_str(), "bench.vos");
    const double whole = Seconds(t1);
    // A refused script is only noted in its row; the remaining scripts still run and the exit
    // status stays 0.
    printf("%-34s %8zu bytes %7d tokens  tokenize %7.1f ms  tokenize+parse %7.1f ms  %s\n", what, text.size(),
           tokens.GetCount(), lex * 1000.0, whole * 1000.0, tree ? "ok" : "refused");
}

const char* const kUsage = "usage: script_bench [units]\n"
                           "Times tokenizing and parsing a generated level script of that many units\n"
                           "(default 1000) and a few hostile scripts.\n"
                           "  -h, --help      this text\n";

} // namespace

int main(int argc, char** argv)
{
    int units = 1000;
    bool given = false;
    cli::CommandLine cl(argc, argv, "script_bench", kUsage);
    while (cl.Next()) {
        long long n = 0;
        // One plain argument is accepted; a second one, or an option, is turned away.
        if (cl.IsOption() || given)
            cl.Unknown();
        else if (!cli::ParseInt(cl.Arg(), 1, 1000000, &n))
            cl.Fail(std::string("the unit count is a whole number from 1 to 1000000, not \"") + cl.Arg() + "\"");
        else {
            // The range check above keeps the value within an int.
            units = static_cast<int>(n);
            given = true;
        }
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    Run("level script", LevelScript(units));
    Run("negations in parentheses (250)", Nested("-(", "1", ")", 250));
    Run("calls in calls (250)", Nested("f(1, ", "1", ")", 250));
    // With nothing to close, this one is long and flat where the two before it are deep: 20000
    // times "a + ", then the 1.
    Run("one long sum (20000 terms)", Nested("a + ", "1", "", 20000));
    return 0;
}
