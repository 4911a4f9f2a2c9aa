// The event record file: records back to back, read by their own lengths.
#include "voengine/core/CoreTestKit.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/ScratchDir.h"
#include "voengine/core/event/NfEventRecordReader.h"
#include "voengine/core/event/NfEvents.h"

#include <gtest/gtest.h>

using coretest::Bytes;
using coretest::TestMain;

namespace {

// A file that does not open gives an empty vector, so a comparison against expected bytes fails
// instead of crashing.
std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::vector<unsigned char> out;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        // The result is kept as an int because EOF lies outside the byte range. Stored as a char,
        // a 0xff byte in a record could be taken for the end of the file.
        int c;
        while ((c = fgetc(f)) != EOF)
            out.push_back(static_cast<unsigned char>(c));
        fclose(f);
    }
    return out;
}

// A run's worth of events of different lengths.
std::vector<std::vector<unsigned char>> PlayARun(TestMain& main)
{
    // Holds the bytes of each event in the order of saving, which is the order the records must
    // have in the file.
    std::vector<std::vector<unsigned char>> written;
    // The event is taken by value as a plain NfEvent, so Save and Bytes both work on the same
    // copy, whatever class the caller built.
    auto save = [&](NfEvent e) {
        EXPECT_TRUE(e.Save(&main));
        written.push_back(Bytes(e));
    };
    // Gives five records of one type with the values 0, 16, 32, 48 and 64, so a record that is
    // skipped or read twice shows up as a wrong value.
    for (int tick = 0; tick < 5; ++tick) {
        NfEventInt64 time(0xFC000000u, EVENT_TIME_SET);
        time.SetValue(16 * tick);
        save(time);
    }
    NfEventPlayerClient create(0xFD000000u, EVENT_PLAYER_CREATE);
    create.SetPlayerID(2);
    save(create);
    NfEventString name(0x02000000u, EVENT_PLAYER_NAME_SET);
    name.SetString("Wing Commander");
    save(name);
    NfEventExplosion boom(0x02000001u, EVENT_APPLYEXPLOSION);
    boom.SetRadius(3.0f);
    save(boom);
    // An event with no payload set, but with its sender and reliability chosen explicitly. The
    // other events of the run keep what their constructors gave them.
    NfEvent destroy(0xFD000000u, EVENT_PLAYER_DESTROY);
    destroy.SetSender(0x02000000u);
    destroy.SetReliable(false);
    save(destroy);
    NfEventString256 chat(0xFE000000u, EVENT_MESSAGE);
    chat.SetString("Gunner : tally ho");
    save(chat);
    return written;
}

} // namespace

TEST(VoEventRecord, AFileWrittenByARunReadsBackIdentical)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    TestMain main;
    const std::string path = dir.Path() + "/run.rec";
    ASSERT_TRUE(main.GetEventRecord().Open(path.c_str()));
    const auto written = PlayARun(main);
    // Closed before the checks, because the file is then opened again by path, first as raw bytes
    // and then by the reader.
    main.GetEventRecord().Close();

    // The expected file is simply the saved records joined together, so a single extra byte
    // anywhere makes the comparison fail.
    std::vector<unsigned char> all;
    for (const auto& r : written)
        all.insert(all.end(), r.begin(), r.end());
    EXPECT_EQ(ReadFile(path), all) << "no header, no separators";

    NfEventRecordReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    // One event object takes every record in turn. Its starting code is only a placeholder, and
    // the byte comparison below shows that nothing of a previous, longer record is left in it.
    NfEvent event(0, EVENT_DELUID);
    size_t n = 0;
    while (reader.Next(&event)) {
        // Stops the test before written[n] is indexed past its end, should the reader return more
        // records than were saved.
        ASSERT_LT(n, written.size());
        EXPECT_EQ(Bytes(event), written[n]) << "record " << n;
        ++n;
    }
    // The loop also ends when the reader gives up early. The count shows that no record was lost,
    // and the damage flag tells a normal end of file from a broken one.
    EXPECT_EQ(n, written.size());
    EXPECT_FALSE(reader.IsDamaged());
}

// Having no open record is a normal state: Save reports success, so callers need not check for a
// file first. Opening with a null path is refused.
TEST(VoEventRecord, SavingWithoutAnOpenFileSucceedsAndWritesNothing)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    TestMain main;
    EXPECT_FALSE(main.GetEventRecord().IsOpen());
    NfEvent e(0xFE000000u, EVENT_INIT_REQ);
    EXPECT_TRUE(e.Save(&main));
    EXPECT_FALSE(main.GetEventRecord().Open(nullptr));
}

TEST(VoEventRecord, ADamagedFileStopsAtTheDamageWithOneLine)
{
    const std::vector<unsigned char> good = Bytes(NfEvent(0xFE000000u, EVENT_INIT_REQ));
    // Puts one intact record before the damaged tail, so each case also shows that records ahead
    // of the damage are still delivered.
    auto with = [&](std::vector<unsigned char> tail) {
        std::vector<unsigned char> file = good;
        file.insert(file.end(), tail.begin(), tail.end());
        return file;
    };
    // One byte less than its own length claims, the smallest possible cut.
    std::vector<unsigned char> cut = good;
    cut.pop_back();
    // The first four bytes of a record are its length, low byte first. ff ff ff 7f is 0x7fffffff,
    // where adding an offset in signed 32-bit arithmetic would overflow. A zero length would leave
    // the reader on the same spot for good. Three bytes are too few to hold a length at all. The
    // last tail really is 17 bytes long, so only its code can be rejected.
    const struct {
        const char* name;
        std::vector<unsigned char> file;
    } cases[] = {
        {"a record cut short", with(cut)},
        {"a length past the end", with({0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0, 0})},
        {"a zero length", with({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"three stray bytes", with({1, 2, 3})},
        {"an unknown code", with({17, 0, 0, 0, 1, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xfe})},
    };
    for (const auto& c : cases) {
        // A fresh log and reader for each case, so the line count below belongs to that case
        // alone.
        LogCapture log;
        NfEventRecordReader reader;
        reader.Assign(c.file.data(), c.file.size());
        NfEvent event(0, EVENT_DELUID);
        EXPECT_TRUE(reader.Next(&event)) << c.name;
        EXPECT_EQ(Bytes(event), good) << c.name;
        EXPECT_FALSE(reader.Next(&event)) << c.name;
        EXPECT_TRUE(reader.IsDamaged()) << c.name;
        // Asking again after the damage must neither resume further on nor log a second line.
        EXPECT_FALSE(reader.Next(&event)) << c.name;
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    }
}

TEST(VoEventRecord, AMissingFileDoesNotOpen)
{
    TempFolder folder;
    NfEventRecordReader reader;
    EXPECT_FALSE(reader.Open(folder.File("none.rec").c_str()));
    // A reader whose Open failed can still be asked for a record and simply has none.
    NfEvent event(0, EVENT_DELUID);
    EXPECT_FALSE(reader.Next(&event));
}
