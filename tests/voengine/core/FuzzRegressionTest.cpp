// What the fuzz targets found, and the seeds they start from, replayed
// through the same readers: each input is refused or taken cleanly.
#include "CoreTestKit.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/ScratchDir.h"
#include "voengine/core/console/NfConfig.h"
#include "voengine/core/console/NfConfigString.h"
#include "voengine/core/event/NfEventRecordReader.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>

namespace {

// Every file of tests/voengine/core/fuzz/<target>.
std::vector<std::pair<std::string, std::string>> Inputs(const char* target)
{
    // Pairs of file name and content; the name labels a failing check. The order is whatever
    // readdir gives, so no test may depend on it.
    std::vector<std::pair<std::string, std::string>> out;
    const std::string folder = std::string(VO_TEST_SOURCE_DIR) + "/fuzz/" + target;
    DIR* dir = opendir(folder.c_str());
    // A missing folder gives an empty list. The callers assert that the list is not empty, so a
    // wrong path fails the test instead of passing with nothing replayed.
    if (!dir)
        return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        // Binary mode and the stream buffer keep zero bytes and line ends as they are. An empty
        // file sets the fail bit on the string stream, but str() still returns an empty string, so
        // it counts as an input too.
        std::ifstream in(folder + "/" + e->d_name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        out.emplace_back(e->d_name, s.str());
    }
    closedir(dir);
    return out;
}

} // namespace

// One root serves all inputs, so the effects of earlier events stay in place for later ones. It
// gets a hosted local game, a world container and a database for the events to act on.
TEST(VoFuzzRegression, EventRecords)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    coretest::TestMain main;
    main.HostLocalGame();
    main.MakeEngine();
    main.MakeDatabase();
    const auto inputs = Inputs("event");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, bytes] : inputs) {
        LogCapture log;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        NfEvent event(0, EVENT_DELUID);
        if (NfEvent::Decode(data, bytes.size(), &event)) {
            // Decode treats the input as a single event, so an accepted one must account for every
            // byte.
            EXPECT_EQ(size_t(event.GetSize()), bytes.size()) << name;
            event.Process(&main);
        }
        // The same bytes are read again as a run of records, each processed as it comes, until the
        // reader finds no further one.
        NfEventRecordReader reader;
        reader.Assign(data, bytes.size());
        while (reader.Next(&event))
            event.Process(&main);
    }
}

TEST(VoFuzzRegression, ChunkFiles)
{
    const auto inputs = Inputs("chunk");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, bytes] : inputs) {
        LogCapture log;
        VoChunkContainer c;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (c.ReadImage(data, unsigned(bytes.size()), name.c_str())) {
            // The total leaves out the eight bytes at the front: an accepted input of 100 bytes
            // must report 92, and the buffer must hold all 100 unchanged.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.GetBuffer()), size_t(c.GetTotal()) + 8), bytes)
                << name;
            // Each read must move the chunk towards its end, even where a string has no
            // terminator, or this loop would not finish.
            for (VoChunk* k = c.GetFirstChunk(); k; k = k->GetNext())
                while (!k->IsReadEnd())
                    k->ReadString();
        } else {
            // A refused image must leave no half-built chunk list and log exactly one line. The
            // capture is made anew for each input, so the count belongs to this one.
            EXPECT_EQ(c.GetFirstChunk(), nullptr) << name;
            EXPECT_EQ(log.Lines().size(), 1u) << name;
        }
    }
}

TEST(VoFuzzRegression, ConsoleLines)
{
    const auto inputs = Inputs("console");
    ASSERT_FALSE(inputs.empty());
    TempFolder folder;
    for (const auto& [name, bytes] : inputs) {
        NfConsole console;
        std::stringstream lines(bytes);
        // The "%s" keeps percent signs in the input from being read as a format. A line reaches
        // the console only up to its first zero byte.
        for (std::string line; std::getline(lines, line);)
            console.Execute("%s", line.c_str());
        console.Activate(0.5f);
        // This time the input arrives as typed text in one piece, cut at its first zero byte and
        // ended by a carriage return.
        console.Input("%s\r", std::string(bytes.c_str()).c_str());
        const std::string batch = folder.File("batch.cfg");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the console reads it.
        std::ofstream(batch, std::ios::binary) << bytes;
        console.Read(batch.c_str());
    }
}

TEST(VoFuzzRegression, ConfigurationFilesAndLanguageTables)
{
    TempFolder folder;
    // Both sets of inputs go through both readers, so the language table loader also meets
    // configuration files and the other way round.
    for (const char* target : {"config", "zone"}) {
        const auto inputs = Inputs(target);
        ASSERT_FALSE(inputs.empty()) << target;
        for (const auto& [name, bytes] : inputs) {
            LogCapture log;
            const std::string path = folder.File("input.txt");
            std::ofstream(path, std::ios::binary) << bytes;
            NfConfig config(path.c_str(), false);
            for (NfConfigString* line = config.GetFirstString(); line; line = line->GetNext())
                for (unsigned n = 0; n < 3; ++n) {
                    // Lines may have fewer than three tokens, so this also asks for missing ones.
                    // The results are dropped; the calls only have to return.
                    line->GetToken(n);
                    line->GetAssign(n, true);
                    line->GetAssign(n, false);
                }
            NfZone zone;
            zone.Load(path.c_str());
            EXPECT_LE(zone.GetCount(), NfZone::kMaxEntries) << name;
        }
    }
}
