// The intro's two movies on a data root of the test's own: played in their
// order, each skipped on request, and a movie that is not there ends the
// sequence where it would have played, with its line on the console.
#include "AppTestKit.h"
#include "app/IntroVideoSequence.h"

#include "platform/video/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

class IntroSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.Ok());
        pl::SetDataRoot(root.Path());
        pl::Window::SetHeadless(true);
        ASSERT_TRUE(window.Create("intro", 640, 480, false));
        // A movie that fails asks for the game's screen back; this
        // framework is not opened and has no device to make one.
        main.GetConsole()->DelCommand("screen");
    }
    void TearDown() override
    {
        window.Destroy();
        pl::Window::SetHeadless(false);
        pl::SetDataRoot("");
    }
    // The generated movie of the index into the data root's video folder.
    void Provide(int index)
    {
        const std::string file = std::string(IntroVideoSequence::MovieAt(index)).substr(6);
        const std::string from = std::string(VO_DATA_DIR) + "/video/" + file;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "no generated movie " << from;
        mkdir(root.File("video").c_str(), 0777);
        ASSERT_EQ(symlink(from.c_str(), root.File("video/" + file).c_str()), 0);
    }
    bool ConsoleSays(const std::string& text)
    {
        NfConsole* console = main.GetConsole();
        for (int i = 0; i < NfConsole::kHistoryLines; ++i)
            if (const char* line = console->GetHistoryLine(i))
                if (std::string(line).find(text) != std::string::npos)
                    return true;
        return false;
    }
    // Plays on until the sequence leaves the movie it is at, at most
    // `seconds` of game time; the index it is at then.
    int PlayOut(IntroVideoSequence& intro, float seconds)
    {
        const int at = intro.GetIndex();
        for (float t = 0.0f; t < seconds && !intro.IsFinished() && intro.GetIndex() == at; t += 0.05f)
            intro.Refresh(50);
        return intro.GetIndex();
    }

    TempFolder root;
    pl::Window window;
    apptest::TestMain main;
};

TEST_F(IntroSequence, TheCompaniesFirstThenTheGamesOwn)
{
    EXPECT_STREQ(IntroVideoSequence::MovieAt(0), "video\\companies.avi");
    EXPECT_STREQ(IntroVideoSequence::MovieAt(1), "video\\vorlane.avi");
    EXPECT_EQ(IntroVideoSequence::MovieAt(-1), nullptr);
    EXPECT_EQ(IntroVideoSequence::MovieAt(IntroVideoSequence::kMovies), nullptr);
    ASSERT_NO_FATAL_FAILURE(Provide(0));
    ASSERT_NO_FATAL_FAILURE(Provide(1));
    IntroVideoSequence intro(&main, &window);
    EXPECT_FALSE(intro.IsFinished());
    EXPECT_EQ(intro.GetIndex(), 0);
    EXPECT_EQ(PlayOut(intro, 60.0f), 1) << "the first movie ends and the second follows";
    EXPECT_FALSE(intro.IsFinished());
    PlayOut(intro, 60.0f);
    EXPECT_TRUE(intro.IsFinished()) << "the second movie ends the intro";
}

TEST_F(IntroSequence, EachMovieIsSkippedOnRequest)
{
    ASSERT_NO_FATAL_FAILURE(Provide(0));
    ASSERT_NO_FATAL_FAILURE(Provide(1));
    IntroVideoSequence intro(&main, &window);
    intro.Refresh(50);
    ASSERT_TRUE(intro.Next());
    EXPECT_EQ(intro.GetIndex(), 1);
    EXPECT_FALSE(intro.IsFinished());
    EXPECT_FALSE(intro.Next()) << "there is no third movie";
    EXPECT_TRUE(intro.IsFinished());
    EXPECT_FALSE(intro.Next()) << "skipping past the end stays at the end";
    EXPECT_TRUE(intro.IsFinished());
}

TEST_F(IntroSequence, AMissingMovieEndsTheSequenceThere)
{
    {
        IntroVideoSequence none(&main, &window);
        EXPECT_TRUE(none.IsFinished()) << "without the first movie nothing plays";
        EXPECT_TRUE(ConsoleSays("Unable to open video\\companies.avi"));
    }
    ASSERT_NO_FATAL_FAILURE(Provide(0));
    IntroVideoSequence first(&main, &window);
    EXPECT_FALSE(first.IsFinished());
    EXPECT_FALSE(first.Next()) << "the second movie is not there";
    EXPECT_TRUE(first.IsFinished());
}

} // namespace
