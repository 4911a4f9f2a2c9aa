#pragma once
// A whole mission on the generated data: a single-player game of one, the
// mode of the test modules whose mission is the base, and the scripts and
// levels of the demo house.
#include "MissionTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/gui/VoWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace missiontest {

inline bool Install(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(fs::path(ScratchDir::Full(to)).parent_path(), error);
    fs::copy(from, ScratchDir::Full(to), fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    return !error;
}

class ScenarioGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        const std::string data = VO_TEST_DATA_DIR;
        for (const char* file : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics"})
            ASSERT_TRUE(Install(data + "/" + file, file)) << file;
        const std::string modules = VO_TEST_MODULE_DIR;
        ASSERT_TRUE(Install(modules + "/solo.mode", "game/modes/solo.mode"));
        ASSERT_TRUE(Install(modules + "/scenery.type", "game/types/scenery.type"));
        main.reset(new coretest::TestMain);
        main->GetZone().Load("english.loc");
        NfDatabase* database = main->MakeDatabase();
        main->MakeEngine();
        MakeTypes(database);
        ASSERT_TRUE(database->AddTypes(nullptr));
        ASSERT_TRUE(database->AddMissions(nullptr));
        main->MakeServer();
        Run(std::string("set playertype ") + playerType);
        Run("server");
        ASSERT_TRUE(main->GetServer()->IsLocal());
    }
    void TearDown() override { main.reset(); }
    // The types of this program the game knows besides the modules'.
    virtual void MakeTypes(NfDatabase* database) { new RecorderType(database, "Pilot"); }

    void Run(const std::string& line) { main->GetConsole()->Execute("%s", line.c_str()); }
    NfMission* Mission() const { return main->GetCurrentMission(); }
    NfMission* Start(const std::string& mission)
    {
        Run("set mission " + mission);
        Run("mode solo");
        return Mission();
    }
    // The names of the mission's objects.
    std::multiset<std::string> ObjectNames() const
    {
        std::multiset<std::string> names;
        for (NfUID* o = Mission()->GetNextUID(nullptr); o; o = Mission()->GetNextUID(o))
            if (auto* instance = dynamic_cast<NfTypeInstance*>(o))
                names.insert(instance->Name().GetString());
        return names;
    }
    // The message window shown last: its caption and text.
    const VoWindow* LastWindow() const { return main->GetActiveWindow(); }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    const char* playerType = "Pilot";
};

} // namespace missiontest
