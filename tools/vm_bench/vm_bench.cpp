// Times the script machine on two programs, a counting loop and a loop of
// event calls, and the same two programs in Lua 5.4 when "lua5.4" is on the
// PATH, printing iterations per second and the machine's ratio to Lua.
// Each is timed in three rounds, machine and Lua taking turns, and the best
// round counts, so that other work on the machine disturbs little.
//   vm_bench [loop iterations] [calls]

#include "CommandLine.h"
#include "platform/sys/Clock.h"
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VocCompiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const kScript = "object Bench\n"
                            "{\n"
                            "  event F(int a;) { return; }\n"
                            "  event Loop(int n;) { int i = 0; while (i < n) { i = i + 1; } }\n"
                            "  event Calls(int n;) { int i = 0; while (i < n) { F(i); i = i + 1; } }\n"
                            "}\n";

const int kRounds = 3;

const char* const kLua = "local function f(a) return end\n"
                         "local function loop(n) local i = 0; while i < n do i = i + 1 end end\n"
                         "local function calls(n) local i = 0; while i < n do f(i); i = i + 1 end end\n"
                         "local n, m, out = tonumber(arg[1]), tonumber(arg[2]), io.open(arg[3], 'w')\n"
                         "local t = os.clock(); loop(n); local a = os.clock() - t\n"
                         "t = os.clock(); calls(m); local b = os.clock() - t\n"
                         "out:write(string.format('%.17g %.17g\\n', n / a, m / b)); out:close()\n";

double Seconds(int64_t from)
{
    return static_cast<double>(pl::PerfCounter() - from) / static_cast<double>(pl::PerfFrequency());
}

// Runs one event of Bench with the count as its argument; per second.
double Machine(VoDatabase& database, const char* event, int count)
{
    VoProcess* process = database.NewProcess("bench", database.GetObjectByName("Bench"), nullptr);
    VoCell argument;
    argument.SetInt(count);
    const int64_t start = pl::PerfCounter();
    process->StartEvent(event, &argument, true);
    const double seconds = Seconds(start);
    process->Destroy();
    return count / seconds;
}

// Lua's two rates, or false when lua5.4 is not there or fails.
bool Lua(int loops, int calls, double* loopRate, double* callRate)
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
    const bool read = ran && (in >> *loopRate >> *callRate);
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

    VoDatabase database(nullptr);
    database.Compile(kScript, "bench.vos");
    if (database.IsError()) {
        fprintf(stderr, "vm_bench: %s", database.GetCompiler()->GetText());
        return 1;
    }
    database.SetInstructionBudget(0);
    database.SetTimeBudget(0);
    double loopRate = 0, callRate = 0, luaLoop = 0, luaCalls = 0;
    bool lua = true;
    for (int round = 0; round < kRounds; ++round) {
        loopRate = std::max(loopRate, Machine(database, "Loop", loops));
        callRate = std::max(callRate, Machine(database, "Calls", calls));
        double l = 0, c = 0;
        lua = lua && Lua(loops, calls, &l, &c);
        luaLoop = std::max(luaLoop, l);
        luaCalls = std::max(luaCalls, c);
    }
    printf("machine  loop  %8.1f M iterations/s\n", loopRate / 1e6);
    printf("machine  calls %8.1f M event calls/s\n", callRate / 1e6);
    if (!lua) {
        printf("lua5.4 not installed: no comparison\n");
        return 0;
    }
    printf("lua5.4   loop  %8.1f M iterations/s\n", luaLoop / 1e6);
    printf("lua5.4   calls %8.1f M calls/s\n", luaCalls / 1e6);
    printf("ratio    loop  %8.2f x lua5.4\n", loopRate / luaLoop);
    printf("ratio    calls %8.2f x lua5.4\n", callRate / luaCalls);
    return 0;
}
