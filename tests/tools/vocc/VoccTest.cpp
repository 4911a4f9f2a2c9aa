// vocc's options, its printing stand-in for the mission, and the tool run
// as a program on scripts in a scratch folder.
#include "TempFolder.h"
#include "VoccOptions.h"
#include "VoccPrinter.h"

#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Calls the parser as main would, with the program's name in front. argv points into the strings
// of args, so the name must be inserted before the loop: a later insert would move the strings and
// leave the pointers dangling.
bool Parse(std::vector<std::string> args, VoccOptions* options, std::string* error)
{
    args.insert(args.begin(), "vocc");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // argv has no closing null pointer here, unlike main's, so the parser must go by the count.
    return ParseVoccOptions(int(argv.size()), argv.data(), options, error);
}

TEST(VoccOptions, ReadsEveryOption)
{
    VoccOptions o;
    std::string error;
    // -I and --include fill one list in the order given, hence a before b below.
    ASSERT_TRUE(Parse({"-I", "a", "--include", "b", "-p", "x.kp", "-o", "out.log", "-d", "dumps", "-D", "level=x.lvl",
                       "--run", "Setup", "--object", "O", "--seconds", "2.5", "--step", "0.1", "--budget", "0", "-q",
                       "m.vos"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.script, "m.vos");
    EXPECT_EQ(o.includePaths, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.packages, std::vector<std::string>{"x.kp"});
    EXPECT_EQ(o.listing, "out.log");
    EXPECT_EQ(o.dumpFolder, "dumps");
    // An assertion that stops the test, because the next lines index the first element. The text
    // is split at the equals sign: level=x.lvl gives level and x.lvl.
    ASSERT_EQ(o.defines.size(), 1u);
    EXPECT_EQ(o.defines[0].first, "level");
    EXPECT_EQ(o.defines[0].second, "x.lvl");
    EXPECT_EQ(o.run, "Setup");
    EXPECT_EQ(o.object, "O");
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.step, 0.1);
    EXPECT_EQ(o.budget, 0);
    EXPECT_TRUE(o.quiet);
}

TEST(VoccOptions, RefusesWhatMakesNoSenseNamingIt)
{
    struct Bad {
        std::vector<std::string> args;
        const char* error;
    };
    // Each message must match in full. In the -1 case the text after --seconds is taken as its
    // value and fails the range, rather than being read as an option. nan needs care because every
    // ordered comparison with it is false, and 1e3 is refused although it equals a whole number.
    const Bad cases[] = {
        {{"--frobnicate", "m.vos"}, "unknown option '--frobnicate'"},
        {{"m.vos", "-I"}, "option '-I' needs a value"},
        {{"--seconds", "2x", "m.vos"}, "option '--seconds' takes a number of seconds (0 to 1000000), not '2x'"},
        {{"--seconds", "-1", "m.vos"}, "option '--seconds' takes a number of seconds (0 to 1000000), not '-1'"},
        {{"--step", "0", "m.vos"}, "option '--step' takes seconds from 0.001 to 10, not '0'"},
        {{"--step", "nan", "m.vos"}, "option '--step' takes seconds from 0.001 to 10, not 'nan'"},
        {{"--budget", "1e3", "m.vos"}, "option '--budget' takes a whole number, not '1e3'"},
        {{"-D", "novalue", "m.vos"}, "option '-D' takes NAME=TEXT, not 'novalue'"},
        {{"a.vos", "b.vos"}, "more than one script given ('a.vos', 'b.vos')"},
        {{}, "no script given"},
        {{"--object", "O", "m.vos"}, "option '--object' needs '--run'"},
    };
    for (const Bad& c : cases) {
        VoccOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, &o, &error));
        EXPECT_EQ(error, c.error);
    }
    // Help succeeds without a script, while the empty command line above is refused for lacking
    // one.
    VoccOptions o;
    std::string error;
    EXPECT_TRUE(Parse({"-h"}, &o, &error));
    EXPECT_TRUE(o.help);
}

TEST(VoccPrinter, PrintsCallsWithTheirArgumentsAndAnswersLikeTheGame)
{
    TempFolder folder;
    const std::string path = folder.File("out.txt");
    FILE* out = fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    {
        // The inner block ends the printer, then the database, before the file they print to is
        // closed.
        VoDatabase db(nullptr);
        VoccPrinter printer(db, out);
        printer.Define("level", "attic.lvl");
        db.Compile("object M { event Go { LoadLevel(Variable(\"level\")); Log(Variable(\"none\") << \"!\");"
                   " AddStartPos(\"hall\", coord3d(1, 2.5, 3), coord3d(0, 0, 0)); SetHealth(GetActorByName(NULL), 0.5);"
                   " if (TriggerKilled(\"x\")) Log(\"fired\"); kill; } }",
                   "m.vos");
        ASSERT_FALSE(db.IsError()) << db.GetCompiler();
        VoProcess* p = db.NewProcess("mission", db.GetObjectByName("M"), &printer);
        // Set before the event starts; nothing moves the time on, so every line carries 1.500.
        printer.SetTime(1.5);
        p->StartEvent("Go", nullptr, true);
        // The script's kill has already ended the process when StartEvent returns, and no string
        // made during the event is still held.
        EXPECT_EQ(db.GetProcessByName(nullptr), nullptr);
        EXPECT_EQ(db.GetStrings().GetCount(), 0u);
    }
    // Closing flushes the buffered output, so it has to come before the file is read back.
    fclose(out);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[   1.500] Variable(\"level\")\n"
                          "[   1.500] LoadLevel(\"attic.lvl\")\n"
                          "[   1.500] Variable(\"none\")\n"
                          "[   1.500] Log(\"!\")\n"
                          "[   1.500] AddStartPos(\"hall\", (1, 2.5, 3), (0, 0, 0))\n"
                          "[   1.500] GetActorByName(NULL)\n"
                          "[   1.500] SetHealth(0, 0.5)\n"
                          "[   1.500] TriggerKilled(\"x\")\n"
                          "[   1.500] kill (process 'mission')\n");
}

// Runs vocc with the arguments (each quoted for the shell); its exit status.
int Vocc(const std::string& folder, const std::string& args, std::string* output)
{
    const std::string log = folder + "/vocc.out";
    // args reaches the shell as it stands, so callers quote their own paths. The error stream is
    // redirected after the output, which sends both to the log; the other way round, errors would
    // miss it.
    const std::string command = std::string("'") + VOCC_PATH + "' " + args + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    *output = text.str();
    // -1 cannot be mistaken for a real exit status, which lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

TEST(VoccProgram, CompilesWritesTheListingAndRunsAnEvent)
{
    TempFolder folder;
    const std::string dir = folder.Path();
    // Checks that the folder can be written to, since the plain streams below would fail silently.
    // Each of those is a temporary that closes at the end of its statement, so vocc finds complete
    // files.
    ASSERT_NE(folder.Write("inc.vos", {}), "");
    std::ofstream(dir + "/inc.vos") << "object Base { int hp; event Hurt(int by;) { hp = hp - by; } }";
    std::ofstream(dir + "/m.vos") << "#include \"inc.vos\"\nobject M { inherit Base;\n#dump \"m.dump\"\n"
                                     " event Go { hp = 10; Hurt(3); Log(\"hp \" << hp); wait(0.5); Log(\"done\"); } }";
    std::string out;
    // Hurt(3) finishes before the next statement, so hp is 10 - 3 = 7 when logged. With steps of
    // 0.25 the wait of 0.5 is over at the second step, and the run ends there, before its full
    // second, as no process remains.
    EXPECT_EQ(Vocc(dir, "-I '" + dir + "' --run Go --seconds 1 --step 0.25 '" + dir + "/m.vos'", &out), 0) << out;
    EXPECT_EQ(out, dir + "/m.vos\ninc.vos\n-- running M.Go\n[   0.000] Log(\"hp 7\")\n[   0.500] Log(\"done\")\n"
                         "-- nothing left to run\n");
    std::ifstream listing(dir + "/m.vos.log");
    std::stringstream text;
    text << listing.rdbuf();
    // The listing holds the compiler's lines only, not what the event printed.
    EXPECT_EQ(text.str(), dir + "/m.vos\ninc.vos\n");
    EXPECT_TRUE(Exists(dir + "/m.dump"));

    // A script with errors: status 1, the listing still written.
    std::ofstream(dir + "/bad.vos") << "object B { event E { nope = 1; } }";
    // With -q even a failed compile prints nothing, so the status alone tells the caller, and -o
    // decides where the listing goes.
    EXPECT_EQ(Vocc(dir, "-q -o '" + dir + "/bad.txt' '" + dir + "/bad.vos'", &out), 1) << out;
    EXPECT_EQ(out, "");
    EXPECT_TRUE(Exists(dir + "/bad.txt"));

    // A script that cannot be read (here: it holds a NUL byte) leaves no
    // listing behind.
    std::ofstream(dir + "/nul.vos") << std::string("object\0", 7);
    // Status 2 sets an unreadable script apart from one with errors, which gives 1. The explicit
    // length of 7 keeps the NUL in the text; without it the string would end after "object".
    EXPECT_EQ(Vocc(dir, "'" + dir + "/nul.vos'", &out), 2);
    EXPECT_EQ(out, "vocc: '" + dir + "/nul.vos' holds a NUL byte: not a script\n");
    EXPECT_FALSE(Exists(dir + "/nul.vos.log"));
}

} // namespace
