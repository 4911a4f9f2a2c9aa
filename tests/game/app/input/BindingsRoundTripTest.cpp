// Every "user.ini" of the fuzz fixtures, run as the program runs it: the
// bindings it leaves, saved, read back and saved again, give the same file.
#include "game/app/AppTestKit.h"

#include <dirent.h>
#include <fstream>
#include <sstream>

using namespace apptest;

namespace {

// Reads in binary so that line ends are compared as they were written. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class BindingsRoundTrip : public AppFixture {};

TEST_F(BindingsRoundTrip, EveryFixtureComesBackTheSame)
{
    const std::string folder = VO_TEST_SOURCE_DIR "/fuzz";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    int files = 0;
    while (dirent* e = readdir(dir)) {
        // Passes over "." and "..", which readdir returns too, along with hidden files.
        if (e->d_name[0] == '.')
            continue;
        SCOPED_TRACE(e->d_name);
        ++files;
        // Starts each fixture from the same bindings, so that nothing bound by the one before
        // shows up in this one's file.
        app->ResetBindings();
        ASSERT_TRUE(console->Read((folder + "/" + e->d_name).c_str()));
        // With the old file gone, the text read into first can come from no save but the one that
        // follows.
        std::remove(root.File("user.ini").c_str());
        app->SaveBindings();
        const std::string first = ReadFile(root.File("user.ini"));
        // Drops what the fixture bound, so the second save shows what reading "user.ini" alone
        // restores.
        app->ResetBindings();
        ASSERT_TRUE(console->Read("user.ini"));
        app->SaveBindings();
        EXPECT_EQ(ReadFile(root.File("user.ini")), first);
    }
    closedir(dir);
    // Without this an empty folder would pass, since the loop would have compared nothing.
    EXPECT_GT(files, 0);
}

TEST_F(BindingsRoundTrip, QuotesAndBackslashesInABindingSurviveUserIni)
{
    // The backslashes are doubled for C++: z ends in a single backslash, q has two in its second
    // part, w has one before its last quote and v one before a blank. Each of these places could
    // be mistaken for an escape when the quoted text is read back.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"x", "say 'hi'"},
        {"z", "echo back\\"},
        {"q", "it's|a\\\\b"},
        {"w", "'|\\'"},
        {"v", "a\\ b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        app->ResetBindings();
        ASSERT_TRUE(app->Bind(c.key, c.text));
        // Checks the text before it is saved, so that a later difference must come from the saving
        // or the reading and not from Bind.
        ASSERT_STREQ(app->GetBinding(c.key), c.text);
        std::remove(root.File("user.ini").c_str());
        app->SaveBindings();
        const std::string first = ReadFile(root.File("user.ini"));
        app->ResetBindings();
        ASSERT_TRUE(console->Read("user.ini"));
        const char* back = app->GetBinding(c.key);
        // A null here means the binding did not come back at all. The saved file is printed with
        // the failure to show how the text was quoted.
        ASSERT_NE(back, nullptr) << first;
        EXPECT_STREQ(back, c.text) << first;
        app->SaveBindings();
        EXPECT_EQ(ReadFile(root.File("user.ini")), first);
    }
}

TEST_F(BindingsRoundTrip, TheQuotingFixtureKeepsItsQuotesAndBackslashes)
{
    ASSERT_TRUE(console->Read(VO_TEST_SOURCE_DIR "/fuzz/quoting.ini"));
    EXPECT_STREQ(app->GetBinding("x"), "say 'hi'");
    EXPECT_STREQ(app->GetBinding("z"), "echo back\\");
    EXPECT_STREQ(app->GetBinding("q"), "it's|a\\\\b");
}

TEST_F(BindingsRoundTrip, TheMixedFixtureLeavesTheNormalForms)
{
    ASSERT_TRUE(console->Read(VO_TEST_SOURCE_DIR "/fuzz/mixed.ini"));
    EXPECT_EQ(app->GetBinding("p"), nullptr);
    EXPECT_STREQ(app->GetBinding("jbutton10"), "+bankleft|use next");
    EXPECT_EQ(app->GetBinding("x"), nullptr) << "the console made the quotes double";
    EXPECT_STREQ(app->GetBinding("\xA7"), "console|true");
    EXPECT_EQ(app->GetBinding("y"), nullptr);
    EXPECT_STREQ(app->GetBinding("mbutton8"), "+secattack|use|next");
    EXPECT_FALSE(app->IsMouseView());
    EXPECT_TRUE(app->IsMouseInvert());
}

} // namespace
