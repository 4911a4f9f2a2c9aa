/*
 * Tests NfPathRecorder, which samples the flown actor's position while recording, saves the
 * samples to a file when recording stops, and plays them back from there. Refresh drives both and
 * takes seconds. Recording and playback shut each other out, and Fly has to be called before
 * Record does anything.
 */
#include "MissionObjectsKit.h"
#include "platform/sys/Path.h"
#include "voengine/mission/NfPathRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using missiontest::TestActor;

class PathCommands : public missiontest::HostedGame {
protected:
    void SetUp() override
    {
        HostedGame::SetUp();
        plane = NewActor(1);
        plane->pos = EkCoord3d(1, 2, 3);
        recorder.reset(new NfPathRecorder(main.get()));
    }
    void TearDown() override
    {
        // The recorder was given a pointer to main, so it goes before the base class is torn down.
        recorder.reset();
        HostedGame::TearDown();
    }

    // Flies 0.5 units along +x each 0.1 s for n samples.
    void FlyStraight(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The plane moves first, then two halves of 0.05 s make up one 0.1 s sample at the new
            // position.
            plane->pos.x += 0.5f;
            recorder->Refresh(0.05f);
            recorder->Refresh(0.05f);
        }
    }

    TestActor* plane = nullptr;
    std::unique_ptr<NfPathRecorder> recorder;
};

} // namespace

TEST_F(PathCommands, NothingToRecordWithoutAnActor)
{
    recorder->Record();
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_EQ(recorder->GetRecord(), nullptr);
}

TEST_F(PathCommands, RecordKeepsTheFlightAndPlaybackFlysItOnce)
{
    Fly(plane);
    recorder->Record();
    ASSERT_TRUE(recorder->IsRecording());
    FlyStraight(10);
    // The used size grows by 12 a sample: 120 for ten here, 36 for three in
    // ANewRecordKeepsTheOneRunning.
    EXPECT_EQ(recorder->GetRecord()->GetUsed(), 120);
    // Playback is refused while recording.
    recorder->Playback();
    EXPECT_FALSE(recorder->IsPlaying());
    recorder->StopRecord();
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_EQ(recorder->GetRecord(), nullptr);
    EXPECT_TRUE(pl::IsFile("game/missions/path.dat"));

    recorder->Playback();
    ASSERT_TRUE(recorder->IsPlaying());
    // Recording is refused while playing.
    recorder->Record();
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_FLOAT_EQ(recorder->GetPlayedPos().x, 1.0f);
    // The bound of 10 ends the loop even if playback never stops by itself. The last x is 1 + 10 *
    // 0.5 = 6.
    for (int i = 0; i < 10 && recorder->IsPlaying(); ++i)
        recorder->Refresh(0.1f);
    EXPECT_FALSE(recorder->IsPlaying()) << "stops at the end of the record";
    EXPECT_NEAR(recorder->GetPlayedPos().x, 6.0f, 1e-3f);
}

TEST_F(PathCommands, ANewRecordKeepsTheOneRunning)
{
    Fly(plane);
    recorder->Record();
    FlyStraight(3);
    recorder->Record();
    EXPECT_TRUE(recorder->IsRecording());
    // A size of 0 shows that samples now go to a new, empty record.
    EXPECT_EQ(recorder->GetRecord()->GetUsed(), 0);
    // The first flight was kept.
    VoPathRecord kept(0.1f);
    ASSERT_TRUE(kept.Load(NfPathRecorder::kPathFile));
    EXPECT_EQ(kept.GetUsed(), 36);
}

TEST_F(PathCommands, AMissingFileLeavesPlaybackOff)
{
    // The console may hold lines already, so only the increase is checked.
    const size_t before = coretest::ConsoleLines(main->GetConsole()).size();
    recorder->Playback();
    EXPECT_FALSE(recorder->IsPlaying());
    EXPECT_EQ(recorder->GetRecord(), nullptr);
    EXPECT_EQ(coretest::ConsoleLines(main->GetConsole()).size(), before + 1);
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "cannot open game\\missions\\path.dat"));
    recorder->StopPlayback();
    recorder->StopRecord();
    recorder->Refresh(0.1f);
    EXPECT_FALSE(recorder->IsPlaying());
}
