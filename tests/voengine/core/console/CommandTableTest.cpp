// A command table: its rows registered with the console in order and with
// their flags, each line reaching the handler of its row with the
// arguments and the restriction, words other owners hold left to them.
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/NfConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two commands and a hidden one; each handler writes what it got.
class CommandTableOwner : public NfConsoleCallback {
public:
    // The ids follow neither the row order nor the row positions: 3 belongs to the second row and
    // 7 to the first. A lookup that took an id for an index would therefore fail in these tests.
    enum : unsigned { kGreet = 7, kCount = 3, kSecret = 12 };

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override
    {
        // Run looks the id up in the shared table and calls that row's handler on this very owner,
        // so two owners can share one table. Its false for an unknown id goes straight back to the
        // caller.
        return Table().Run(*this, id, argc, argv, restricted);
    }
    static const NfCommandTable<CommandTableOwner>& Table()
    {
        // Both statics are built on the first call, rows before the table made from them, and they
        // last as long as the program. The handlers are private, so the rows have to be named
        // inside the class.
        static const NfCommandTable<CommandTableOwner>::Row rows[] = {
            {"greet", kGreet, NFCMD_PLAIN, &CommandTableOwner::Greet},
            {"count", kCount, NFCMD_PLAIN, &CommandTableOwner::Count},
            {"secret", kSecret, NFCMD_HIDDEN, &CommandTableOwner::Secret},
        };
        static const NfCommandTable<CommandTableOwner> table(rows);
        return table;
    }

    std::vector<std::string> calls;

private:
    void Record(const char* name, int argc, char** argv, bool restricted)
    {
        // Each argument gets its own brackets, so one argument "two words" reads differently from
        // two arguments. The " R" comes before them, as in "count R".
        std::string call = std::string(name) + (restricted ? " R" : "");
        for (int i = 0; i < argc; ++i)
            call += std::string(" [") + argv[i] + "]";
        calls.push_back(call);
    }
    void Greet(int argc, char** argv, bool restricted) { Record("greet", argc, argv, restricted); }
    void Count(int argc, char** argv, bool restricted) { Record("count", argc, argv, restricted); }
    void Secret(int argc, char** argv, bool restricted) { Record("secret", argc, argv, restricted); }
};

// Compares names with their case, unlike the console's own lookup, and gives nullptr when no
// command has the name.
NfConsoleCommand* Find(NfConsole& console, const char* name)
{
    for (NfConsoleCommand* c = console.GetFirstCommand(); c; c = c->GetNext())
        if (std::string(c->GetName()) == name)
            return c;
    return nullptr;
}

} // namespace

TEST(VoCommandTable, EachLineReachesTheHandlerOfItsRow)
{
    NfConsole console;
    CommandTableOwner owner;
    ASSERT_TRUE(CommandTableOwner::Table().Register(console, owner));

    console.Execute("greet \"two words\" x");
    // The restriction is on for the one line COUNT, so that entry alone carries " R". The upper
    // case word still finds the row "count".
    console.SetRestriction(true);
    console.Execute("COUNT");
    console.SetRestriction(false);
    // A hidden row is left out of completion but runs like the others.
    console.Execute("secret 1 2 3");
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"greet [two words] [x]", "count R", "secret [1] [2] [3]"}));

    // An id the table does not have runs nothing and says so to the caller.
    char* none[] = {nullptr};
    // Asks the owner directly, since the console can pass on only ids that were registered with
    // it.
    EXPECT_FALSE(owner.ConsoleCommand(99, 0, none, false));
    EXPECT_EQ(owner.calls.size(), 3u);
    EXPECT_EQ(CommandTableOwner::Table().Find(99), nullptr);
    ASSERT_NE(CommandTableOwner::Table().Find(CommandTableOwner::kCount), nullptr);
    EXPECT_STREQ(CommandTableOwner::Table().Find(CommandTableOwner::kCount)->name, "count");
}

TEST(VoCommandTable, HiddenRowsAreNotOfferedByTab)
{
    NfConsole console;
    CommandTableOwner owner;
    ASSERT_TRUE(CommandTableOwner::Table().Register(console, owner));
    ASSERT_NE(Find(console, "secret"), nullptr);
    EXPECT_TRUE(Find(console, "secret")->IsHidden());
    EXPECT_FALSE(Find(console, "greet")->IsHidden());

    // A hidden console ignores typed input, so it has to be active before the Tab tests mean
    // anything.
    console.Activate(0.5f);
    // The hidden row is the one command beginning with "sec", so Tab finds nothing to offer and
    // the typed text stays as it was.
    console.Input("sec\t");
    EXPECT_STREQ(console.GetInputLine(), "sec");
    // The leading escape clears "sec" first. Then "gre" has a single match, which is completed at
    // once with a space after it.
    console.Input("\033gre\t");
    EXPECT_STREQ(console.GetInputLine(), "greet ");
}

TEST(VoCommandTable, AWordAnotherOwnerHoldsStaysWithIt)
{
    NfConsole console;
    CommandTableOwner first, second;
    ASSERT_TRUE(CommandTableOwner::Table().Register(console, first));
    // Register gives false because the words are taken, and the first owner's registrations stay
    // in force.
    EXPECT_FALSE(CommandTableOwner::Table().Register(console, second));
    console.Execute("greet");
    EXPECT_EQ(first.calls, (std::vector<std::string>{"greet"}));
    EXPECT_TRUE(second.calls.empty());

    // Gone with Unregister; the console's own words stay.
    CommandTableOwner::Table().Unregister(console);
    EXPECT_FALSE(console.HasCommand("greet"));
    EXPECT_FALSE(console.HasCommand("secret"));
    EXPECT_TRUE(console.HasCommand("set"));
    console.Execute("greet");
    // Still the one call from before, so the second "greet" reached no handler.
    EXPECT_EQ(first.calls.size(), 1u);
}
