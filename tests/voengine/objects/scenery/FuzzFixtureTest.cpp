// The inputs kept from the scenery fuzz target (and a few made by hand:
// a record of every built-in type, cut and out-of-range ones), replayed
// through the same feed: each is refused or taken without harm.
#include "SceneryFuzzFeed.h"
#include "SceneryKit.h"
#include "voengine/objects/scenery/placed/IaDoorStateEvent.h"
#include "voengine/objects/scenery/placed/IaElevatorStateEvent.h"

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

class SceneryFuzzFixtures : public scenerytest::House {};

// Lists the kept inputs in the order the directory gives them, which is not sorted. A directory
// that cannot be opened yields an empty list.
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

// Adds one event as a 16-bit length, low byte first, followed by its raw bytes: 300 bytes would
// start with 44, 1.
void Append(std::vector<uint8_t>* input, const NfEvent& e)
{
    input->push_back(uint8_t(e.GetSize()));
    input->push_back(uint8_t(e.GetSize() >> 8));
    input->insert(input->end(), e.GetData(), e.GetData() + e.GetSize());
}

} // namespace

TEST_F(SceneryFuzzFixtures, KeptInputsAreHarmless)
{
    for (const std::string& path : Inputs()) {
        std::ifstream f(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. The stream
        // buffer iterators copy every byte, whitespace included.
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(sceneryfuzz::Feed(main.get(), roomB, data.data(), data.size())) << path;
    }
}

TEST_F(SceneryFuzzFixtures, EveryTypeTakesEveryRecordAndBadParametersHarmlessly)
{
    IaDoorStateEvent door(0);
    door.SetAngle(std::numeric_limits<float>::infinity());
    IaElevatorStateEvent elevator(0);
    elevator.SetHeight(-1e30f);
    elevator.SetSpeed(1e30f);
    elevator.SetFlags(false, false, true, false, false, false);
    NfEvent down(0, EVENT_IA_DOWN), open(0, EVENT_IA_OPEN), cleared(0, EVENT_IA_CLEARED);
    const char* params[] = {"1e38\n-1e38", "nan\ninf", "-90\n999999", ""};
    for (int type = 0; type < sceneryfuzz::kTypeCount; ++type) {
        for (const char* p : params) {
            // The head is the type byte, then the text's length in one byte, so a text must stay
            // under 256 characters. The empty text gives length 0 and the events follow at once.
            std::vector<uint8_t> input = {uint8_t(0x80 | type), uint8_t(std::strlen(p))};
            input.insert(input.end(), p, p + std::strlen(p));
            const std::vector<const NfEvent*> events = {&door, &elevator, &down, &open, &cleared};
            // Every type gets the door's and the elevator's records as well as the plain events,
            // so most types meet records that belong to another type.
            for (const NfEvent* e : events)
                Append(&input, *e);
            EXPECT_TRUE(sceneryfuzz::Feed(main.get(), roomB, input.data(), input.size()))
                << sceneryfuzz::kTypes[type] << " " << p;
        }
    }
}
