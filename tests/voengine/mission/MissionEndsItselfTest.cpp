// A mission whose own script ends or restarts the game through the Console
// built-in while the mission refreshes: the line runs once the frame is
// over, after the script's next lines, and nothing of the old mission is
// touched after it is gone (the sanitized build watches).
#include "MissionScenarioKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfMain.h"

#include <gtest/gtest.h>

#include <string>

using coretest::ConsoleShows;

namespace {

class MissionEndsItself : public missiontest::ScenarioGame {
protected:
    // A mission on the demo level whose SetupServer has `event Ends` run at
    // the next refresh with these lines.
    void Write(const std::string& name, const std::string& lines)
    {
        const std::string script = "object " + name +
                                   "\n{\n"
                                   "    event SetupLevelData\n    {\n"
                                   "        LoadLevel(\"demo\");\n"
                                   "        AddStartPos(\"hall\", coord3d(18.0, 4.0, 12.0), coord3d(0.0, 0.0, 0.0));\n"
                                   "    }\n"
                                   "    event Ends\n    {\n" +
                                   lines +
                                   "    }\n"
                                   "    event SetupServer\n    {\n"
                                   "        Log(\"set up\");\n"
                                   "        Call(\"" +
                                   name + "\", \"Ends\");\n    }\n}\n";
        ASSERT_TRUE(ScratchDir::Write("game/missions/" + name + ".vos", script));
    }
    int Count(const std::string& text)
    {
        int n = 0;
        for (const std::string& line : coretest::ConsoleLines(main->GetConsole()))
            n += line.find(text) != std::string::npos;
        return n;
    }
    void Frame()
    {
        now += 20;
        main->SetTime(now);
    }
    int64_t now = 0;
};

TEST_F(MissionEndsItself, ShutdownFromTheScriptEndsTheGameAfterTheFrame)
{
    Write("EndsTheGame", "        Console(\"shutdown\");\n        Log(\"still running\");\n");
    ASSERT_NE(Start("EndsTheGame"), nullptr);
    ASSERT_EQ(Count("set up"), 1);
    Frame();
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "still running")) << "the script goes on to its end";
    EXPECT_EQ(Mission(), nullptr) << "the game ended once the frame was over";
    Frame();
    EXPECT_EQ(Mission(), nullptr);
}

TEST_F(MissionEndsItself, ARestartFromTheScriptRestartsTheMissionAfterTheFrame)
{
    Write("RestartsItself", "        Console(\"missionrestart\");\n        Log(\"asked to restart\");\n");
    NfMission* mission = Start("RestartsItself");
    ASSERT_NE(mission, nullptr);
    Frame();
    EXPECT_EQ(Count("asked to restart"), 1);
    EXPECT_EQ(Mission(), mission);
    EXPECT_EQ(Count("set up"), 2) << "the mission set itself up again";
    // The new run asks again at its next refresh, and so on.
    Frame();
    EXPECT_EQ(Count("asked to restart"), 2);
    EXPECT_EQ(Count("set up"), 3);
}

TEST_F(MissionEndsItself, LinesThatKeepTheGameRunAtOnce)
{
    Write("SetsAVariable", "        Console(\"set endsitself seventy7\");\n        Log(Variable(\"endsitself\"));\n");
    ASSERT_NE(Start("SetsAVariable"), nullptr);
    Frame();
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "seventy7")) << "the script reads what its line set";
    EXPECT_NE(Mission(), nullptr);
}

} // namespace
