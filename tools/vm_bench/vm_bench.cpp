// Times the script machine on three programs, a counting loop, a loop of
// event calls and a loop of calls that call again, and the same programs in
// Lua 5.4 when "lua5.4" is on the PATH, printing iterations per second and
// the machine's ratio to Lua next to the goal (at least Lua's speed).
// Both sides do the same work: a callee takes one integer and returns
// nothing, a caller passes its counter, and Lua's functions are locals of
// the chunk as the events are of their object. The machine runs with its
// instruction and wall-clock checks in place (only their limits lifted), as
// in the game. Each program is timed in several rounds, machine and Lua
// taking turns, and the median round counts, so that other work on a loaded
// machine moves the figures little and both sides alike. Both sides count
// processor time, not wall time.
//   vm_bench [loop iterations] [calls]

#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "platform/sys/Clock.h"
#include "voengine/mission/script/VoScript.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kScript = "object Bench\n"
                            "{\n"
                            "  event F(int a;) { return; }\n"
                            "  event Loop(int n;) { int i = 0; while (i < n) { i = i + 1; } }\n"
                            "  event Calls(int n;) { int i = 0; while (i < n) { F(i); i = i + 1; } }\n"
                            "  event G(int a;) { F(a); }\n"
                            "  event Nested(int n;) { int i = 0; while (i < n) { G(i); i = i + 1; } }\n"
                            "}\n";

const int kRounds = 5;

const char* const kLua = "local function f(a) return end\n"
                         "local function loop(n) local i = 0; while i < n do i = i + 1 end end\n"
                         "local function calls(n) local i = 0; while i < n do f(i); i = i + 1 end end\n"
                         "local function g(a) f(a) end\n"
                         "local function nested(n) local i = 0; while i < n do g(i); i = i + 1 end end\n"
                         "local n, m, out = tonumber(arg[1]), tonumber(arg[2]), io.open(arg[3], 'w')\n"
                         "local t = os.clock(); loop(n); local a = os.clock() - t\n"
                         "t = os.clock(); calls(m); local b = os.clock() - t\n"
                         "t = os.clock(); nested(m); local c = os.clock() - t\n"
                         "out:write(string.format('%.17g %.17g %.17g\\n', n / a, m / b, m / c)); out:close()\n";

// Processor time of the process: what Lua's os.clock() gives (C's clock()),
// so that on a loaded machine neither side counts the time it waited for a
// processor.
double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Runs one event of Bench with the count as its argument; per second.
double Machine(VoDatabase& database, const char* event, int count)
{
    VoProcess* process = database.NewProcess("bench", database.GetObjectByName("Bench"), nullptr);
    VoCell argument;
    argument.SetInt(count);
    const double start = CpuSeconds();
    process->StartEvent(event, &argument, true);
    const double seconds = CpuSeconds() - start;
    process->Destroy();
    return count / seconds;
}

// The three rates of one program.
struct Rates {
    double loop = 0, calls = 0, nested = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of each rate over the rounds.
Rates MedianRates(const std::vector<Rates>& rounds)
{
    std::vector<double> loop, calls, nested;
    for (const Rates& r : rounds) {
        loop.push_back(r.loop);
        calls.push_back(r.calls);
        nested.push_back(r.nested);
    }
    return {Median(loop), Median(calls), Median(nested)};
}

// Lua's rates, or false when lua5.4 is not there or fails.
bool Lua(int loops, int calls, Rates* rates)
{
    if (std::system("command -v lua5.4 > /dev/null 2>&1") != 0)
        return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return false;
    const std::string stem = (folder / ("vm_bench_" + std::to_string(pl::PerfCounter()))).string();
    const std::string script = stem + ".lua";
    const std::string result = stem + ".out";
    std::ofstream(script) << kLua;
    const std::string command =
        "lua5.4 '" + script + "' " + std::to_string(loops) + " " + std::to_string(calls) + " '" + result + "'";
    const bool ran = std::system(command.c_str()) == 0;
    std::ifstream in(result);
    const bool read = ran && (in >> rates->loop >> rates->calls >> rates->nested);
    std::filesystem::remove(script, error);
    std::filesystem::remove(result, error);
    return read;
}

const char* const kUsage = "usage: vm_bench [loop iterations] [event calls]\n"
                           "Times the script machine on a counting loop and on a loop of event calls\n"
                           "(defaults 100000000 and 10000000), and the same programs in lua5.4 when it\n"
                           "is installed.\n"
                           "  -h, --help      this text\n";

} // namespace

int main(int argc, char** argv)
{
    int loops = 100000000;
    int calls = 10000000;
    int counts = 0;
    cli::CommandLine cl(argc, argv, "vm_bench", kUsage);
    while (cl.Next()) {
        long long n = 0;
        if (cl.IsOption() || counts == 2)
            cl.Unknown();
        else if (!cli::ParseInt(cl.Arg(), 1, 2000000000, &n))
            cl.Fail(std::string("counts are whole numbers from 1 to 2000000000, not \"") + cl.Arg() + "\"");
        else
            *(counts++ == 0 ? &loops : &calls) = static_cast<int>(n);
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);

    VoDatabase database(nullptr);
    database.Compile(kScript, "bench.vos");
    if (database.IsError()) {
        fprintf(stderr, "vm_bench: %s", database.GetCompiler()->GetText());
        return 1;
    }
    database.SetInstructionBudget(0);
    database.SetTimeBudget(0);
    std::vector<Rates> machineRounds, luaRounds;
    bool haveLua = true;
    for (int round = 0; round < kRounds; ++round) {
        machineRounds.push_back({Machine(database, "Loop", loops), Machine(database, "Calls", calls),
                                 Machine(database, "Nested", calls)});
        Rates l;
        haveLua = haveLua && Lua(loops, calls, &l);
        luaRounds.push_back(l);
    }
    const Rates machine = MedianRates(machineRounds);
    const Rates lua = MedianRates(luaRounds);
    printf("median of %d rounds, machine and lua5.4 taking turns\n", kRounds);
    printf("machine  loop   %8.1f M iterations/s\n", machine.loop / 1e6);
    printf("machine  calls  %8.1f M event calls/s\n", machine.calls / 1e6);
    printf("machine  nested %8.1f M event calls/s (each calling one more)\n", machine.nested / 1e6);
    if (!haveLua) {
        printf("lua5.4 not installed: no comparison\n");
        return 0;
    }
    printf("lua5.4   loop   %8.1f M iterations/s\n", lua.loop / 1e6);
    printf("lua5.4   calls  %8.1f M calls/s\n", lua.calls / 1e6);
    printf("lua5.4   nested %8.1f M calls/s\n", lua.nested / 1e6);
    const auto ratio = [&load](const char* name, double r) {
        printf("ratio    %-6s %8.2f x lua5.4   (goal >= 1.00: %s)\n", name, r, load.Verdict(r >= 1.0));
    };
    ratio("loop", machine.loop / lua.loop);
    ratio("calls", machine.calls / lua.calls);
    ratio("nested", machine.nested / lua.nested);
    return 0;
}
