// The inputs kept from the mode event fuzz target, replayed on a host and on
// a peer that joined: each is refused or taken without harm, and a text
// never reaches past its field.
#include "ModeEventFeed.h"
#include "ModesTestKit.h"

#include <dirent.h>

namespace {

std::vector<std::string> Inputs()
{
    std::vector<std::string> out;
    const std::string dir = VO_TEST_SOURCE_DIR "/fuzz";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return out;
}

class ModeFuzzFixtures : public modestest::ModeGame {};

} // namespace

TEST_F(ModeFuzzFixtures, EveryKeptInputIsHandledSafelyOnHostAndClient)
{
    const std::vector<std::string> inputs = Inputs();
    ASSERT_GE(inputs.size(), 9u);
    for (bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        TearDown();
        SetUp();
        if (host)
            Host();
        else
            Client();
        Set("dogfight_fraglimit", "1");
        auto* mission = Start(new DogfightMission(main.get(), nullptr));
        for (const std::string& path : inputs) {
            SCOPED_TRACE(path);
            const std::string bytes = ScratchDir::Read(path);
            ASSERT_FALSE(bytes.empty());
            modefeed::Feed(main.get(), mission, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ASSERT_EQ(main->GetCurrentMission(), mission);
        }
        for (const std::string& line : History(mission))
            EXPECT_LE(line.size(), 255u);
    }
}
