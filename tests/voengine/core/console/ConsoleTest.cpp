// The console: variables and commands, running lines and files, the
// history and the log, line input with Tab completion, and "user.ini".
#include "voengine/core/CoreTestKit.h"
#include "TempFolder.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "platform/sys/Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using coretest::ConsoleLines;
using coretest::ConsoleShows;

namespace {

// A file that does not exist reads as an empty text, which the log tests would then report as a
// mismatch and not as a crash.
std::string ConsoleReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The old contents go first, so a test can use one batch file name for many cases.
void ConsoleWriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// An owner that records its calls and can refuse values.
class ConsoleOwner : public NfConsoleCallback {
public:
    // Reads the value as an int, so this owner suits integer variables only. The console asks
    // before it stores: a false from here keeps the old value.
    bool ConsoleVariable(unsigned id, void* value, bool restricted) override
    {
        calls.push_back("var " + std::to_string(id) + (restricted ? " R" : ""));
        lastInt = *static_cast<int*>(value);
        return accept;
    }
    // Records the line as one text, for example "cmd 9 R [typed]", so a single comparison checks
    // the id, the restriction and the arguments.
    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override
    {
        std::string call = "cmd " + std::to_string(id) + (restricted ? " R" : "");
        for (int i = 0; i < argc; ++i)
            call += std::string(" [") + argv[i] + "]";
        calls.push_back(call);
        if (onCommand)
            onCommand();
        return true;
    }
    // Variables and commands share one list, so the order between the two kinds is checked as
    // well.
    std::vector<std::string> calls;
    // Set to false, it makes the owner refuse each new value of a variable; commands do not look
    // at it.
    bool accept = true;
    int lastInt = 0;
    std::function<void()> onCommand;
};

class VoConsole : public ::testing::Test {
protected:
    bool Shows(const std::string& text) { return ConsoleShows(&console, text); }
    // Needs at least one line in the history, which a new console has from its greeting.
    std::string Last() { return ConsoleLines(&console).back(); }

    NfConsole console;
    ConsoleOwner owner;
    TempFolder folder;
};

} // namespace

TEST_F(VoConsole, StartsWithItsOwnCommandsAndAGreeting)
{
    std::vector<std::string> names;
    for (NfConsoleCommand* c = console.GetFirstCommand(); c; c = c->GetNext())
        names.push_back(c->GetName());
    // The names come out sorted, because the console keeps its commands in that order whatever the
    // order of adding.
    EXPECT_EQ(names, (std::vector<std::string>{"console", "console_changefont", "exec", "log", "set", "sets"}));
    EXPECT_EQ(Last(), "Console initialized...");
}

TEST_F(VoConsole, VariablesByKind)
{
    ASSERT_TRUE(console.AddVariable("count", NFVAR_INTEGER, nullptr, 0));
    ASSERT_TRUE(console.AddVariable("Flag", NFVAR_BOOLEAN, nullptr, 0));
    ASSERT_TRUE(console.AddVariable("name", NFVAR_STRING, nullptr, 0));
    // Names are compared without case, so "NAME" is the variable "name" and cannot be registered a
    // second time.
    EXPECT_FALSE(console.AddVariable("NAME", NFVAR_STRING, nullptr, 0));
    console.Execute("set count 42");
    // A boolean takes several spellings but keeps only the truth value, so it reads back as "true"
    // and not as "YES".
    console.Execute("set flag YES");
    console.Execute("set name \"Douglas Bader\"");
    EXPECT_EQ(console.GetValueVariable("COUNT"), 42);
    EXPECT_TRUE(console.GetBooleanVariable("flag"));
    EXPECT_STREQ(console.GetStringVariable("flag"), "true");
    EXPECT_STREQ(console.GetStringVariable("count"), "42");
    EXPECT_STREQ(console.GetStringVariable("name"), "Douglas Bader");
    EXPECT_EQ(console.GetStringVariable("nothing"), nullptr);
    // A missing variable reads as 0 or false, just like one with that value. Only the string form,
    // with its nullptr, tells the two apart.
    EXPECT_EQ(console.GetValueVariable("nothing"), 0);
    EXPECT_FALSE(console.GetBooleanVariable("nothing"));

    console.Execute("set count many");
    // The text is refused before anything is stored, so the 42 from above is still there.
    EXPECT_EQ(Last(), "Error, 'many' is not a valid integer");
    EXPECT_EQ(console.GetValueVariable("count"), 42);
    console.Execute("set count 99999999999");
    EXPECT_EQ(console.GetValueVariable("count"), 2147483647) << "clamped, never undefined";
    console.Execute("set flag perhaps");
    EXPECT_TRUE(console.GetBooleanVariable("flag")) << "ignored without message";
    // A string variable can be read as a number too: the leading digits count and the rest is
    // passed over.
    console.Execute("set name 12abc");
    EXPECT_EQ(console.GetValueVariable("name"), 12);
    console.Execute("set name yes");
    // Read as a boolean, the text is judged by the words a boolean variable would accept.
    EXPECT_TRUE(console.GetBooleanVariable("name"));

    console.ShowVariable("name");
    EXPECT_EQ(Last(), "name = yes");
    console.AddVariable("empty", NFVAR_STRING, nullptr, 0);
    console.ShowVariable("empty");
    EXPECT_EQ(Last(), "empty = ");
}

TEST_F(VoConsole, SetAndSetsCreateShowAndTeach)
{
    // There is no variable of this name yet, so "set" creates it. Without a value it only shows,
    // and then an unknown name is an error.
    console.Execute("set fresh value");
    EXPECT_STREQ(console.GetStringVariable("fresh"), "value");
    console.Execute("set fresh");
    EXPECT_EQ(Last(), "fresh = value");
    console.Execute("set ghost");
    EXPECT_EQ(Last(), "Error: No such variable (ghost).");
    // The splitter drops the empty quotes, so the command sees one argument and takes the showing
    // path. A variable therefore cannot be emptied in this way.
    console.Execute("set ghost \"\"");
    EXPECT_EQ(Last(), "Error: No such variable (ghost).") << "an empty pair of quotes is no argument";
    console.Execute("set");
    EXPECT_EQ(Last(), "Usage: set [variable] [value]");
    // A value of several words needs quotes; three arguments give the usage line and set nothing.
    console.Execute("sets a b c");
    EXPECT_EQ(Last(), "Usage: sets [variable] [value]");
    console.Execute("exec");
    // The colour codes are kept in the history and are part of the text that is compared.
    EXPECT_EQ(Last(), "Usage: \003exec\007 <batchfile>");
    console.Execute("console_changefont");
    EXPECT_EQ(Last(), "Usage: console_changefont [font name]");
    console.Execute("console_changefont nofont");
    EXPECT_EQ(Last(), "Error: Unable to load font (nofont).");
    console.Execute("nonsense 1 2");
    EXPECT_EQ(Last(), "Error, no such command (nonsense).");
    // The equals sign ends the command word, so this is an ordinary "set" with two arguments.
    console.Execute("set=speed 5");
    EXPECT_STREQ(console.GetStringVariable("speed"), "5");
}

TEST_F(VoConsole, SetsGivesTheSaveFlagOnlyToVariablesItCreates)
{
    console.AddVariable("registered", NFVAR_INTEGER, nullptr, 0);
    console.Execute("sets registered 3");
    console.Execute("sets created 4");
    // The value was changed to 3, but a variable that already existed keeps its own flag.
    EXPECT_FALSE(console.GetVariable("registered")->IsSaved());
    EXPECT_TRUE(console.GetVariable("created")->IsSaved());
    EXPECT_EQ(console.GetValueVariable("registered"), 3);
    // Registering again may raise the flag but never lowers it.
    EXPECT_FALSE(console.AddVariable("registered", NFVAR_INTEGER, nullptr, 0, NFVAR_SAVED));
    EXPECT_TRUE(console.GetVariable("registered")->IsSaved());
    EXPECT_FALSE(console.AddVariable("created", NFVAR_STRING, nullptr, 0));
    EXPECT_TRUE(console.GetVariable("created")->IsSaved());
}

TEST_F(VoConsole, OwnersAreAskedAndTheRestrictedFlagTellsWhereALineCameFrom)
{
    console.AddVariable("limit", NFVAR_INTEGER, &owner, 7);
    console.AddCommand("fire", &owner, 9, NFCMD_PLAIN);
    // The refused command leaves the first one in place: "FIRE typed" arrives below with id 9, not
    // 10.
    EXPECT_FALSE(console.AddCommand("FIRE", &owner, 10, NFCMD_PLAIN));
    console.Execute("set limit 5");
    EXPECT_EQ(console.GetValueVariable("limit"), 5);
    EXPECT_EQ(owner.lastInt, 5);
    // Stays off for the rest of the test. The owner is still asked each time, which is why the
    // refused lines appear among the calls.
    owner.accept = false;
    console.Execute("set limit 6");
    EXPECT_EQ(console.GetValueVariable("limit"), 5) << "the owner refused";

    console.Execute("fire \"both barrels\" now"); // from code
    console.Activate(0.5f);
    console.Input("FIRE typed\r"); // typed
    const std::string batch = folder.File("batch.cfg");
    // The file has both kinds of line ends, trailing blanks and blank lines; only two lines may
    // reach the owner.
    ConsoleWriteText(batch, "fire from file   \r\n\n   \nset limit 8\n");
    EXPECT_TRUE(console.Read(batch.c_str()));
    // Comes without the mark again, so the restriction lasted just as long as the file was being
    // read.
    console.Execute("fire after");
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"var 7", "var 7", "cmd 9 [both barrels] [now]", "cmd 9 R [typed]",
                                                     "cmd 9 R [from] [file]", "var 7 R", "cmd 9 [after]"}));
    // A typed line is repeated in the history behind the prompt before its own output.
    EXPECT_TRUE(Shows("> FIRE typed"));
    // Code can also mark its own lines as restricted; the switch stays on until it is taken back.
    console.SetRestriction(true);
    console.Execute("fire set");
    EXPECT_EQ(owner.calls.back(), "cmd 9 R [set]");
}

TEST_F(VoConsole, OverlongLinesAndTooManyArgumentsRunNothing)
{
    console.AddCommand("fire", &owner, 9, NFCMD_PLAIN);
    console.Execute("fire %s", std::string(1100, 'x').c_str());
    // The count is that of the formatted line: "fire " is 5 characters and the text 1100.
    EXPECT_EQ(Last(), "\001Error, line too long (1105 characters).\007");
    // One more than the sixteen arguments a line can hold. The command is not run with the first
    // sixteen.
    console.Execute("fire 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17");
    EXPECT_EQ(Last(), "\001Error, too many arguments (fire).\007");
    console.Execute("set name %s", std::string(300, 'n').c_str());
    EXPECT_NE(Last().find("longer than 255"), std::string::npos);
    // The variable was created before its value was refused, so it reads as empty and not as
    // missing.
    EXPECT_STREQ(console.GetStringVariable("name"), "") << "nothing half-stored";
    EXPECT_TRUE(owner.calls.empty());
}

// Batch files may run batch files 16 deep; the 17th is refused.
TEST_F(VoConsole, BatchFilesNestSixteenDeep)
{
    constexpr int kDeepest = 16;
    // Makes nest0 to nest16, and each file sets its own number before it runs the next. The number
    // left over tells how deep the reading went. The last file exists too, so its refusal cannot
    // be put down to a missing file.
    for (int i = 0; i <= kDeepest; ++i)
        ConsoleWriteText(folder.File("nest" + std::to_string(i) + ".cfg"),
                  "set depth " + std::to_string(i) + "\nexec " + folder.File("nest" + std::to_string(i + 1) + ".cfg") +
                      "\n");
    console.AddVariable("depth", NFVAR_INTEGER, nullptr, 0);
    ASSERT_TRUE(console.Read(folder.File("nest0.cfg").c_str()));
    // nest0 is the first level, so the sixteenth file is nest15 and leaves 15 behind.
    EXPECT_EQ(console.GetValueVariable("depth"), kDeepest - 1) << "the 16th file ran";
    EXPECT_TRUE(Shows("batch files nested too deeply (" + folder.File("nest16.cfg") + ")"));
}

TEST_F(VoConsole, BatchFilesRunTheirLinesAndMayNotLoopForever)
{
    const std::string loop = folder.File("loop.cfg");
    // The file runs itself, so only the limit on nesting ends it. Its first line shows that the
    // levels up to the limit did run.
    ConsoleWriteText(loop, "set depth x\nexec " + loop + "\n");
    console.Execute("exec %s", loop.c_str());
    EXPECT_TRUE(Shows("batch files nested too deeply"));
    EXPECT_STREQ(console.GetStringVariable("depth"), "x");
    // A missing file is ignored silently.
    const size_t before = ConsoleLines(&console).size();
    console.Execute("exec %s", folder.File("none.cfg").c_str());
    EXPECT_EQ(ConsoleLines(&console).size(), before);
    // Read tells its caller by false what "exec" passes over in silence.
    EXPECT_FALSE(console.Read(folder.File("none.cfg").c_str()));
    // Long lines in a file are skipped with a line; the rest still runs.
    const std::string longFile = folder.File("long.cfg");
    // The long line would be a valid "set" if it were cut; it has to be skipped as a whole.
    ConsoleWriteText(longFile, "set " + std::string(2000, 'y') + " 1\nset after 1\n");
    console.Read(longFile.c_str());
    EXPECT_TRUE(Shows("line too long, skipped"));
    EXPECT_STREQ(console.GetStringVariable("after"), "1");
}

TEST_F(VoConsole, TheHistoryTakesControlCharactersAndScrolls)
{
    // A backspace takes one character from the open line: "abc" becomes "ab" and then "abd".
    console.Output("abc\bd\n");
    EXPECT_EQ(Last(), "abd");
    // A carriage return empties the open line, so nothing of "gone" is left even where the new
    // text is shorter.
    console.Output("gone\rkept\n");
    EXPECT_EQ(Last(), "kept");
    // At the start of a line a backspace has nothing to take and does not reach back into the line
    // before.
    console.Output("\b\b\bx\n");
    EXPECT_EQ(Last(), "x");
    console.Output("\001error\007\n");
    EXPECT_EQ(Last(), "\001error\007");
    console.Output("open");
    // The last slot is always the line still being written; finished lines move up from there.
    EXPECT_STREQ(console.GetHistoryLine(NfConsole::kHistoryLines - 1), "open");
    for (int i = 0; i < 300; ++i)
        console.Output("line %d\n", i);
    // Of the 300 lines, numbers 46 to 299 are left. These 254 lines and the open one fill the
    // history.
    EXPECT_STREQ(console.GetHistoryLine(0), "line 46");
    EXPECT_STREQ(console.GetHistoryLine(NfConsole::kHistoryLines - 2), "line 299");
    console.Output("%s", std::string(1500, 'w').c_str());
    // A line too long for the history is cut at 1023 characters, and the rest does not run on into
    // a second line.
    EXPECT_EQ(std::string(console.GetHistoryLine(NfConsole::kHistoryLines - 1)).size(), 1023u);
}

TEST_F(VoConsole, TheLogFileGetsEveryLineOnceStarted)
{
    const std::string log = folder.File("console.log");
    ConsoleWriteText(log, "old contents\n");
    console.Output("before\n");
    // Starting a log empties the file, so neither its old text nor what was printed earlier may be
    // found in it.
    console.Execute("log %s", log.c_str());
    console.Output("after\n");
    // Without a name the command ends the logging, and later output goes to the history alone.
    console.Execute("log");
    console.Output("not logged\n");
    const std::string text = ConsoleReadText(log);
    EXPECT_EQ(text.find("old contents"), std::string::npos);
    EXPECT_EQ(text.substr(0, 1), "\n");
    EXPECT_NE(text.find("Logging enabled ("), std::string::npos);
    EXPECT_NE(text.find("after\n"), std::string::npos);
    EXPECT_EQ(text.find("not logged"), std::string::npos);
    EXPECT_EQ(text.find("before"), std::string::npos);
    // A log that cannot be written still shows in the history.
    console.Execute("log /nonexistent/folder/x.log");
    console.Output("still here\n");
    EXPECT_EQ(Last(), "still here");
}

TEST_F(VoConsole, ALogNamedByAFileIsAPlainNameBelowTheDataRoot)
{
    struct LogCase {
        std::string name; // as the batch file writes it
        std::string file; // the file it would empty
        bool taken;
    };
    // The root lies one level below the test's folder, so a name that climbs out with ".." still
    // ends in a place the test owns and can look at.
    const std::string root = folder.File("root");
    ASSERT_TRUE(pl::MakeDirs((root + "/sub").c_str()));
    // A name that merely begins with two dots is a plain name and is taken; ".." as a whole step
    // of the path is not. Climbing is refused even when it starts inside a real folder, as are
    // absolute names, names beginning with a slash, and names with a drive letter.
    const LogCase cases[] = {
        {"plain.log", root + "/plain.log", true},
        {"sub\\nested.log", root + "/sub/nested.log", true},
        {"..dots.log", root + "/..dots.log", true},
        {"../outside.log", folder.File("outside.log"), false},
        {"sub\\..\\..\\up.log", folder.File("up.log"), false},
        {"..", folder.File("root"), false},
        {folder.File("absolute.log"), folder.File("absolute.log"), false},
        {"\\rooted.log", "/rooted.log", false},
        {"C:drive.log", root + "/C:drive.log", false},
    };
    // The root holds for the whole process, so it is set back at the end for the tests that
    // follow.
    pl::SetDataRoot(root);
    for (const LogCase& c : cases) {
        // Puts a text where the refused log would go, so an emptied file would show. The root
        // folder cannot be written as a file, and the file at the top of the disk is left alone.
        if (!c.taken && c.file != "/rooted.log" && c.file != root)
            ConsoleWriteText(c.file, "keep");
        ConsoleWriteText(root + "/batch.cfg", "log " + c.name + "\n");
        ASSERT_TRUE(console.Read("batch.cfg")) << c.name;
        // Ends the log a batch file may have started, so each case begins without one.
        console.Execute("log");
        if (c.taken) {
            EXPECT_NE(ConsoleReadText(c.file).find("Logging enabled"), std::string::npos) << c.name;
        } else {
            EXPECT_TRUE(Shows("a log file from a batch file is a plain name below the data root")) << c.name;
            if (c.file != "/rooted.log" && c.file != root) {
                EXPECT_EQ(ConsoleReadText(c.file), "keep") << c.name;
            }
        }
    }
    pl::SetDataRoot("");
}

// A batch file empties no file of the game with "log": only a new file or
// an old log in a logs folder.
TEST_F(VoConsole, ABatchFileLogsOnlyIntoANewFileOrAnOldLog)
{
    const std::string root = folder.File("logroot");
    for (const char* sub : {"/logs/user", "/user/rosters", "/user/logs", "/notlogs", "/xlogs"})
        ASSERT_TRUE(pl::MakeDirs((root + sub).c_str()));
    const struct {
        const char* name;   // as the batch file writes it
        const char* exists; // the file's old text; null: not there
        bool taken;
    } cases[] = {
        {"new.log", nullptr, true},
        {"logs\\new.txt", nullptr, true},
        {"logs\\old.log", "old", true},
        {"LOGS\\OLD2.LOG", "old", true},
        {"user\\logs\\run.log", "old", true},
        {"logs\\user\\run.log", "keep", false},
        {"xlogs\\run.log", "keep", false},
        {"user.ini", "keep", false},
        {"user\\rosters\\ace.roster", "keep", false},
        {"demo.kp", "keep", false},
        {"old.log", "keep", false},
        {"notlogs\\old.log", "keep", false},
        {"logs\\old.txt", "keep", false},
    };
    pl::SetDataRoot(root);
    for (const auto& c : cases) {
        // Turns the name with its backslashes into a real path, so the test can write the old text
        // and read the result where the console looks.
        const std::string file = pl::ResolvePath(c.name);
        if (c.exists)
            ConsoleWriteText(file, c.exists);
        ConsoleWriteText(root + "/batch.cfg", std::string("log ") + c.name + "\n");
        ASSERT_TRUE(console.Read("batch.cfg")) << c.name;
        console.Execute("log");
        const std::string text = ConsoleReadText(file);
        if (c.taken) {
            EXPECT_NE(text.find("Logging enabled"), std::string::npos) << c.name;
        } else {
            // Each refused case has an old text, so there is always something to compare with: the
            // file must be exactly as it was.
            EXPECT_EQ(text, c.exists) << c.name;
            EXPECT_TRUE(Shows("a batch file logs only into a new file or a .log file in a logs folder")) << c.name;
        }
    }
    // Typed or from the program's own lines, any file may be the log.
    console.Execute("log user.ini");
    console.Execute("log");
    EXPECT_NE(ConsoleReadText(root + "/user.ini").find("Logging enabled"), std::string::npos);
    pl::SetDataRoot("");
}

TEST_F(VoConsole, TheFileBeingLoggedToIsNotRun)
{
    const std::string log = folder.File("both.cfg");
    console.Execute("log %s", log.c_str());
    // The same file by another name: the log is found through links and "..".
    const std::string other = folder.Path() + "/../" + folder.Path().substr(folder.Path().rfind('/') + 1) + "/both.cfg";
    // Were it run, each line of the log would print something, which would be added to the same
    // file and read in turn.
    console.Execute("exec %s", other.c_str());
    EXPECT_TRUE(Shows("is the log file being written and is not run"));
    const size_t size = ConsoleReadText(log).size();
    // A small file shows that the reading did not feed itself.
    EXPECT_LT(size, 4096u);
    // Once logging stops the file runs like any other.
    console.Execute("log");
    ConsoleWriteText(log, "set ran 1\n");
    console.Execute("exec %s", log.c_str());
    EXPECT_STREQ(console.GetStringVariable("ran"), "1");
}

TEST_F(VoConsole, TypedInputEditsRunsAndIsIgnoredWhileHidden)
{
    console.Input("set x 1\r");
    EXPECT_EQ(console.GetStringVariable("x"), nullptr) << "hidden: ignored";
    console.Execute("console true");
    ASSERT_TRUE(console.IsActive());
    // The backspace removes the 2 before the 3 is typed, and the return runs the line as "set x
    // 13".
    console.Input("set x 12\b3\r");
    EXPECT_STREQ(console.GetStringVariable("x"), "13");
    console.Input("junk\x1b");
    EXPECT_STREQ(console.GetInputLine(), "");
    // A line of blanks is cleared by the return and runs nothing.
    console.Input("   \r");
    EXPECT_STREQ(console.GetInputLine(), "");
    console.Input("\r");
    // This form takes a key and its state instead of text, and here it closes the console.
    console.Input(41, true);
    EXPECT_FALSE(console.IsActive());
    // A word that is neither true nor false leaves the console as it was.
    console.Execute("console maybe");
    EXPECT_FALSE(console.IsActive());
    console.Execute("console 1");
    EXPECT_TRUE(console.IsActive());
    console.Execute("console false");
    EXPECT_FALSE(console.IsActive());
}

TEST_F(VoConsole, TabOffersCommandsInOrderAndStopsAtTheLast)
{
    // Added out of order: the console keeps them sorted by name.
    console.AddCommand("zoom_reset", &owner, 3, NFCMD_PLAIN);
    console.AddCommand("zoom_in", &owner, 1, NFCMD_PLAIN);
    console.AddCommand("zoom_secret", &owner, 4, NFCMD_HIDDEN);
    console.AddCommand("ZOOM_out", &owner, 2, NFCMD_PLAIN);
    console.Activate(0.75f);
    console.Input("zoom_");
    // A suggestion is only the missing rest of the name with a blank after it. The hidden command
    // would come after "zoom_reset" and is passed over, so a further Tab stays at the last one and
    // does not start again from the first.
    const char* expected[] = {"in ", "out ", "reset ", "reset "};
    for (const char* e : expected) {
        console.Input("\t");
        ASSERT_NE(console.GetSuggestion(), nullptr);
        EXPECT_STREQ(console.GetSuggestion(), e);
    }
    // Escape works in two steps: the first takes back the suggestion and keeps the typed text, and
    // the next clears the line.
    console.Input("\x1b");
    EXPECT_EQ(console.GetSuggestion(), nullptr);
    EXPECT_STREQ(console.GetInputLine(), "zoom_");
    console.Input("\t");
    // After the escape the search begins at the first match again.
    EXPECT_STREQ(console.GetSuggestion(), "in ");
    // Typing takes the suggestion.
    console.Input("x");
    EXPECT_STREQ(console.GetInputLine(), "zoom_in x");
    console.Input("\x1b\x1b");
    // "console" is itself the beginning of "console_changefont", so the shorter name is offered
    // first.
    console.Input("con\t");
    EXPECT_STREQ(console.GetSuggestion(), "sole ");
    console.Input("\t");
    EXPECT_STREQ(console.GetSuggestion(), "sole_changefont ");
    console.Input("\b");
    // The suggestion first becomes part of the line, with its blank, and the backspace then
    // removes just that blank.
    EXPECT_STREQ(console.GetInputLine(), "console_changefont") << "backspace takes the suggestion first";
    console.Input("\x1b");
    console.Input("console_c\t");
    EXPECT_STREQ(console.GetInputLine(), "console_changefont ") << "a single match completes at once";
    console.Input("\x1b");
    console.Input("qq\t");
    EXPECT_STREQ(console.GetInputLine(), "qq");
    EXPECT_EQ(console.GetSuggestion(), nullptr);
}

TEST_F(VoConsole, VariablesAreWalkedByPrefix)
{
    console.AddVariable("gtglide.Bilinear", NFVAR_BOOLEAN, nullptr, 0);
    console.AddVariable("gtglide.Gamma", NFVAR_INTEGER, nullptr, 0, NFVAR_HIDDEN);
    console.AddVariable("gtglide.Mode", NFVAR_STRING, nullptr, 0);
    console.AddVariable("gthal.Dither", NFVAR_BOOLEAN, nullptr, 0);
    console.Execute("set gtglide.Gamma 12");
    console.Execute("set gtglide.mode fast");
    // Starts the walk at the beginning. Each call moves the cursor to the variable whose value it
    // gives, so the name can be read from it inside the loop; after the last match it is null
    // again.
    NfConsoleVariable* cursor = nullptr;
    std::vector<std::string> values;
    while (const char* v = console.GetVariableByPrefix("GTGLIDE.", &cursor))
        values.push_back(std::string(cursor->GetName()) + "=" + v);
    // The hidden variable is among them, and "gthal.Dither" is not, since the whole prefix has to
    // match.
    EXPECT_EQ(values, (std::vector<std::string>{"gtglide.Bilinear=false", "gtglide.Gamma=12", "gtglide.Mode=fast"}));
    EXPECT_EQ(cursor, nullptr);
    // The cursor may be left out when only the first match is wanted.
    EXPECT_EQ(console.GetVariableByPrefix("x", nullptr), nullptr);
    // FindVariable skips hidden ones.
    EXPECT_STREQ(console.FindVariable("gtglide", nullptr), "gtglide.Bilinear");
    // The second argument is the name found last, and the search goes on behind it. Gamma lies in
    // between and is skipped.
    EXPECT_STREQ(console.FindVariable("gtglide", "gtglide.Bilinear"), "gtglide.Mode");
    EXPECT_EQ(console.FindVariable("gtglide", "gtglide.Mode"), nullptr);
    // A hidden name is not one the search could have given, so it starts from the first match
    // again.
    EXPECT_STREQ(console.FindVariable("gtglide", "gtglide.Gamma"), "gtglide.Bilinear");
    console.DelVariable("gtglide.bilinear");
    EXPECT_EQ(console.GetVariable("gtglide.Bilinear"), nullptr);
    EXPECT_TRUE(console.SetVariable("gtglide.Mode", "slow"));
    // Unlike the "set" command, this call does not create a variable that is missing.
    EXPECT_FALSE(console.SetVariable("absent", "slow"));
    // The console's own commands can be removed like those of an owner, again without regard to
    // case.
    console.DelCommand("SET");
    console.Execute("set a b");
    EXPECT_EQ(Last(), "Error, no such command (set).");
}

TEST_F(VoConsole, SavingTwiceGivesTheSameFileAndKeepsOtherLines)
{
    const std::string user = folder.File("user.ini");
    ConsoleWriteText(user, "bind 57 \"+jump\"\nsets old \"1\"\nbind 28 \"fire\"\n");
    console.AddVariable("volume", NFVAR_INTEGER, nullptr, 0, NFVAR_SAVED);
    console.AddVariable("Music", NFVAR_BOOLEAN, nullptr, 0, NFVAR_SAVED);
    console.AddVariable("unsaved", NFVAR_STRING, nullptr, 0);
    console.Execute("set volume 80");
    // Created by "sets", so it has the save flag without having been registered.
    console.Execute("sets playername \"Red Baron\"");
    ASSERT_TRUE(console.Save(user.c_str()));
    const std::string first = ConsoleReadText(user);
    // The old "sets" line is gone because no variable of that name exists, while both binds stay
    // in their order. The saved variables follow, sorted without case, which puts Music before
    // playername. "unsaved" is left out.
    EXPECT_EQ(first, "bind 57 \"+jump\"\nbind 28 \"fire\"\nsets Music \"false\"\nsets playername \"Red "
                     "Baron\"\nsets volume \"80\"\n");
    ASSERT_TRUE(console.Save(user.c_str()));
    // The second save replaces the "sets" lines of the first instead of adding to them.
    EXPECT_EQ(ConsoleReadText(user), first);
}

TEST_F(VoConsole, ValuesWithQuotesSurviveSaveAndLoad)
{
    const std::string user = folder.File("user.ini");
    const char* values[] = {"O'Neil", "say \"hi\"", "C:\\games\\", "it's \"quoted\" \\'both\\'", "100% \\n"};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        const std::string name = "v" + std::to_string(i);
        console.AddVariable(name.c_str(), NFVAR_STRING, nullptr, 0, NFVAR_SAVED);
        // Stores the text directly, without the line splitter, so any change found later comes
        // from saving or reading.
        ASSERT_TRUE(console.SetVariable(name.c_str(), values[i]));
    }
    ASSERT_TRUE(console.Save(user.c_str()));
    // This console knows none of the variables. The "sets" lines of the file have to create them,
    // which also gives them the save flag checked below.
    NfConsole fresh;
    ASSERT_TRUE(fresh.Read(user.c_str()));
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        const std::string name = "v" + std::to_string(i);
        EXPECT_STREQ(fresh.GetStringVariable(name.c_str()), values[i]) << ConsoleReadText(user);
        EXPECT_TRUE(fresh.GetVariable(name.c_str())->IsSaved());
    }
}

TEST_F(VoConsole, BadUserFilesChangeOnlyWhatIsValid)
{
    const std::string user = folder.File("user.ini");
    std::string text = "sets good \"1\"\n";
    text += "sets broken \"unterminated\n";
    // The length is given because the text begins with a zero byte; without it the string would
    // end before its first character.
    text += std::string("\x00\x01\x02\xff garbage\n", 13);
    text += "sets " + std::string(5000, 'L') + " 1\n";
    text += "sets last 2\n";
    ConsoleWriteText(user, text);
    ASSERT_TRUE(console.Read(user.c_str()));
    EXPECT_STREQ(console.GetStringVariable("good"), "1");
    // The missing quote is taken to be at the end of its line, so the lines after it are not drawn
    // into the value.
    EXPECT_STREQ(console.GetStringVariable("broken"), "unterminated");
    EXPECT_STREQ(console.GetStringVariable("last"), "2");
    EXPECT_TRUE(Shows("line too long, skipped"));
}

TEST_F(VoConsole, AnOutputListenerHearsEveryPrintedTextUntilItLeaves)
{
    std::string heard;
    // It captures nothing and so can serve as a plain function; the text to fill travels through
    // the user pointer.
    auto listen = [](const char* text, void* user) { *static_cast<std::string*>(user) += text; };
    console.SetOutputListener(listen, &heard);
    console.Output("first %d\n", 1);
    console.Output("second\n");
    // The console belongs to the fixture and lives longer than the local string, so the listener
    // has to leave before the test ends.
    console.SetOutputListener(nullptr, nullptr);
    console.Output("unheard\n");
    // The listener gets the finished text with its numbers filled in and its line ends kept.
    EXPECT_EQ(heard, "first 1\nsecond\n");
}

// The terminal mirror of a host without a display: whole lines without
// colour codes; a line that never ends goes out once it is a history line
// long (1023 characters wait, the 1024th sends them), the rest at Close.
TEST_F(VoConsole, TheTerminalMirrorGetsWholePlainLinesAndCutsEndlessOnes)
{
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    // Flushes first so the reading sees all that was written. Reading to the end also leaves the
    // position there, so the console's next output is added behind it.
    auto written = [&] {
        std::fflush(terminal);
        std::string text;
        std::rewind(terminal);
        for (int c; (c = std::fgetc(terminal)) != EOF;)
            text += char(c);
        return text;
    };
    console.OpenMirror(terminal);
    // The literal is split after the first character, as the 3 would otherwise be read as part of
    // its hexadecimal code. "open" has no line end and has to wait.
    console.Output("\xA4" "3red\x01 text\nopen");
    EXPECT_EQ(written(), "red text\n");
    // With the four characters of "open" already waiting, this fills the line to exactly 1023.
    const std::string rest(size_t(NfConsole::kLineSize) - 1 - 4, 'x');
    console.Output("%s", rest.c_str());
    EXPECT_EQ(written(), "red text\n") << "1023 characters still wait for their end";
    console.Output("y");
    EXPECT_EQ(written(), "red text\nopen" + rest + "y\n");
    console.Output("tail");
    // Close sends the unfinished line with a line end added. It has to come before fclose, because
    // the console outlives the file here.
    console.Close();
    EXPECT_EQ(written(), "red text\nopen" + rest + "y\ntail\n");
    std::fclose(terminal);
}
