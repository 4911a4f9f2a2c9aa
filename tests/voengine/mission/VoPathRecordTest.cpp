/*
 * Drives a path record through recording, winding, playback and its file form, and checks the
 * exact numbers that come out. Recording is a pair of calls: NeedUpdate adds frame time to a
 * clock, and Record then stores one twelve-byte sample of changes for each interval that has
 * become due. Recording leaves the cursor behind the last sample, so tests that play what they
 * have just recorded wind back and call InitPlayback before they step Playback. A played position
 * is the sum of stored changes, so the tolerances grow with the samples played. Loading takes a
 * file whole or refuses it with one log line.
 */
#include "FuzzFixtures.h"
#include "LogCapture.h"
#include "platform/ScratchDir.h"
#include "voengine/core/files/NfBytes.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoPathRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Seconds per sample. 0.1 has no exact float form, so tests add a little, as in 0.3001f, where the
// number of intervals must not hang on rounding.
constexpr float kInterval = 0.1f;
// One stored position step. Half a unit is stored as 16384, and the playback tolerances are
// multiples of this step.
constexpr float kUnit = 1.0f / VoPathRecord::kPositionUnits;

EkAxisRot Rot(float x, float y, float z)
{
    EkAxisRot r;
    r.Set(x, y, z);
    return r;
}

// The stored samples, six values each.
std::vector<std::vector<int>> Samples(const VoPathRecord& record)
{
    std::vector<std::vector<int>> out;
    const unsigned char* bytes = record.GetData();
    // Samples lie back to back. A tail shorter than twelve bytes is left out, so the loop cannot
    // read past the used bytes.
    for (int at = 0; at + 12 <= record.GetUsed(); at += 12) {
        std::vector<int> s;
        // The low byte comes first, and the cast to int16_t brings back the sign: the bytes 0x00
        // 0xC0 make 49152, which becomes -16384.
        for (int c = 0; c < 6; ++c)
            s.push_back(int16_t(uint16_t(bytes[at + 2 * c] | (bytes[at + 2 * c + 1] << 8))));
        out.push_back(s);
    }
    return out;
}

// One sample recorded after a change of (dx, drx), then a second interval
// without change: where the first sample cannot hold it all, the rest is in
// the second.
struct SampleCase {
    const char* name;
    // Change of x in units and of the rotation's x in radians. The other four channels stand
    // still.
    float dx;
    float drx;
    // Expected channel 0 (x, 32768 steps a unit) and channel 3 (rotation x, 65536 steps a radian).
    int first[2];
    int second[2];
};

// A channel holds a signed 16-bit number of steps. One unit is 32768 steps, so 32767 go into the
// first sample and 1 into the second, while minus one unit is -32768 and fits at once. 0.75 of a
// step is not rounded up and gives 0 both times. From 3.1 to -3.1 rad the short way is 6.2832 -
// 6.2 = 0.0832 rad, about 5451.6 steps, stored as 5451.
const SampleCase kSampleCases[] = {
    {"half a unit", 0.5f, 0.0f, {16384, 0}, {0, 0}},
    {"a quarter radian back", 0.0f, -0.25f, {0, -16384}, {0, 0}},
    {"largest that fits", 32767.0f / 32768.0f, 32767.0f / 65536.0f, {32767, 32767}, {0, 0}},
    {"one unit, half a radian", 1.0f, 0.5f, {32767, 32767}, {1, 1}},
    {"minus one unit, minus half a radian", -1.0f, -0.5f, {-32768, -32768}, {0, 0}},
    {"a fraction below a step", 0.75f / 32768.0f, 0.0f, {0, 0}, {0, 0}},
    {"a turn across pi is short", 0.0f, -6.2f, {0, 5451}, {0, 0}},
};

// Makes each row a test of its own, so a failed ASSERT in one row does not stop the others.
class PathSample : public ::testing::TestWithParam<SampleCase> {};

} // namespace

TEST_P(PathSample, StoresTheChangeAndCarriesTheRest)
{
    const SampleCase& c = GetParam();
    VoPathRecord record(kInterval);
    const float x0 = 10.0f;
    // The turn across pi has to start at 3.1 to end at -3.1. The other rows start at 0.25, where
    // their sums are exact in float. Comparing with == works because both sides come from the same
    // literal.
    const float rx0 = c.drx == -6.2f ? 3.1f : 0.25f;
    record.InitRecord(EkCoord3d(x0, 1, 2), Rot(rx0, 0, 0));
    ASSERT_TRUE(record.NeedUpdate(kInterval));
    record.Record(EkCoord3d(x0 + c.dx, 1, 2), Rot(rx0 + c.drx, 0, 0));
    ASSERT_TRUE(record.NeedUpdate(kInterval));
    record.Record(EkCoord3d(x0 + c.dx, 1, 2), Rot(rx0 + c.drx, 0, 0));
    const auto s = Samples(record);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0][0], c.first[0]) << c.name;
    EXPECT_EQ(s[0][3], c.first[1]) << c.name;
    EXPECT_EQ(s[1][0], c.second[0]) << c.name;
    EXPECT_EQ(s[1][3], c.second[1]) << c.name;
    // The channels that did not move must be zero in both samples, which shows a value stored in
    // the wrong place.
    for (int ch : {1, 2, 4, 5}) {
        EXPECT_EQ(s[0][size_t(ch)], 0) << c.name;
        EXPECT_EQ(s[1][size_t(ch)], 0) << c.name;
    }
    // Two samples of twelve bytes: Record moves the cursor along with the data, which Write does
    // not.
    EXPECT_EQ(record.GetCursor(), 24);
}

// Without a name generator the tests are numbered, so the row names, which contain spaces, appear
// just in the failure messages.
INSTANTIATE_TEST_SUITE_P(Cases, PathSample, ::testing::ValuesIn(kSampleCases));

TEST(PathRecord, AFrameOfSeveralIntervalsWritesOneSampleEach)
{
    VoPathRecord record(kInterval);
    record.InitRecord(EkCoord3d(0, 0, 0), Rot(0, 0, 0));
    // 0.25 s holds two whole intervals, so the single Record call below writes two samples.
    ASSERT_TRUE(record.NeedUpdate(0.25f));
    record.Record(EkCoord3d(0.5f, 0, 0), Rot(0, 0, 0));
    auto s = Samples(record);
    ASSERT_EQ(s.size(), 2u);
    // The first sample takes as much of the change as it can hold instead of sharing it evenly:
    // 0.5 * 32768 = 16384 fits, and nothing is left for the second.
    EXPECT_EQ(s[0][0], 16384);
    EXPECT_EQ(s[1], std::vector<int>(6, 0));
    // 0.05 s stays on the clock.
    EXPECT_FALSE(record.NeedUpdate(0.0499f));
    // 0.05 + 0.0499 = 0.0999 s was too short, and 0.0002 more makes 0.1001 s. A call that returns
    // false still keeps its time.
    EXPECT_TRUE(record.NeedUpdate(0.0002f));

    // A move too large for the frame's samples is carried on: 2.5 units in
    // three intervals, and the stored deltas add up to it.
    VoPathRecord fast(kInterval);
    fast.InitRecord(EkCoord3d(0, 0, 0), Rot(0, 0, 0));
    // The extra 0.0001 s makes sure of three whole intervals.
    ASSERT_TRUE(fast.NeedUpdate(0.3001f));
    fast.Record(EkCoord3d(2.5f, -3.0f, 0), Rot(0, 0, 0));
    s = Samples(fast);
    ASSERT_EQ(s.size(), 3u);
    // 2.5 units are 81920 steps, which is 32767 + 32767 + 16386.
    EXPECT_EQ(s[0][0], 32767);
    EXPECT_EQ(s[1][0], 32767);
    EXPECT_EQ(s[2][0], 16386);
    // -3 units are -98304 steps, three times the lowest value of a channel, so nothing is left to
    // carry.
    EXPECT_EQ(s[0][1] + s[1][1] + s[2][1], -98304);
}

TEST(PathRecord, BadTimesAreIgnored)
{
    VoPathRecord record(kInterval);
    record.InitRecord(EkCoord3d(0, 0, 0), Rot(0, 0, 0));
    // None of these times may reach the clock: a NaN would stay in every later sum, and -5 s would
    // hold back the next fifty intervals. That a normal interval is due at once further down shows
    // the clock was left alone.
    EXPECT_FALSE(record.NeedUpdate(std::nanf("")));
    EXPECT_FALSE(record.NeedUpdate(-5.0f));
    EXPECT_FALSE(record.NeedUpdate(INFINITY));
    // No interval is due, so Record stores nothing however far the position has moved.
    record.Record(EkCoord3d(1, 1, 1), Rot(0, 0, 0));
    EXPECT_EQ(record.GetUsed(), 0);
    // A position that is not a number stores no change.
    ASSERT_TRUE(record.NeedUpdate(kInterval));
    record.Record(EkCoord3d(std::nanf(""), 0, 0), Rot(0, 0, 0));
    EXPECT_EQ(Samples(record)[0], std::vector<int>(6, 0));
}

TEST(PathRecord, ReadAndCurrentDataStayInsideTheSamples)
{
    VoPathRecord record(kInterval);
    char out[12];
    // A marker value that shows whether a call on the empty record wrote to the buffer.
    std::memset(out, 0x5a, sizeof out);
    record.GetCurrentData(out);
    record.Read(out, 12);
    EXPECT_EQ(out[0], 0x5a);
    const unsigned char bytes[24] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0};
    // Write appends but leaves the cursor at the start, and a count of zero or less adds nothing.
    record.Write(bytes, 24);
    record.Write(bytes, 0);
    record.Write(bytes, -3);
    EXPECT_EQ(record.GetUsed(), 24);
    // One byte more than the record holds: the read is refused as a whole and not cut to 24 bytes.
    record.Read(out, 25);
    EXPECT_EQ(out[0], 0x5a);
    record.Read(out, 12);
    EXPECT_EQ(out[0], 1);
    // The cursor is now at 12. GetCurrentData gives the sample that ends there, with first byte 1,
    // while Read gives the bytes that begin there, with first byte 7. Read itself does not move
    // the cursor.
    record.Wind(0.1f);
    record.GetCurrentData(out);
    EXPECT_EQ(out[0], 1);
    record.Read(out, 12);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(record.GetCursor(), 12);
    // The first SnatchBuf hands over the bytes and leaves the record empty, so the second returns
    // null. Byte 12 is the first of the second sample.
    EXPECT_EQ(record.SnatchBuf()[12], 7);
    EXPECT_EQ(record.GetUsed(), 0);
    EXPECT_EQ(record.GetCursor(), 0);
    EXPECT_EQ(record.SnatchBuf(), nullptr);
}

TEST(PathRecord, WindMovesByWholeSamplesWithinTheRecord)
{
    struct Case {
        float t;
        int from;
        int to;
    };
    // Winding counts whole intervals: 0.35 s is three samples and 0.0999 s is none. A time past
    // either end stops at that end, even 1e30, whose number of intervals no int can hold. NaN and
    // infinity move nothing, so infinity does not count as a very long time.
    const Case cases[] = {
        {0.35f, 0, 36},   {0.0999f, 0, 0},  {0.1f, 0, 12},    {-0.1f, 36, 24}, {-0.35f, 36, 0},
        {-0.35f, 12, 0},  {1000.0f, 0, 60}, {1e30f, 24, 60},  {-1e30f, 48, 0}, {std::nanf(""), 24, 24},
        {INFINITY, 12, 12},
    };
    for (const Case& c : cases) {
        VoPathRecord record(kInterval);
        const std::vector<unsigned char> five(60, 0);
        record.Write(five.data(), 60);
        // The extra 0.001 s keeps a product such as 3 * 0.1f from landing just under a whole
        // interval, and is too short to add a sample.
        record.Wind(float(c.from / 12) * kInterval + 0.001f);
        ASSERT_EQ(record.GetCursor(), c.from);
        record.Wind(c.t);
        EXPECT_EQ(record.GetCursor(), c.to) << c.t << " from " << c.from;
    }
}

namespace {

// A record of three samples: 0.1, 0.2 and 0.4 units along x.
void ThreeSamples(VoPathRecord& record)
{
    record.InitRecord(EkCoord3d(1, 2, 3), Rot(0, 0, 0));
    float x = 1.0f;
    for (float dx : {0.1f, 0.2f, 0.4f}) {
        x += dx;
        // The result is not needed, but the call is: it makes one interval due, and without it
        // Record would store nothing.
        record.NeedUpdate(kInterval);
        record.Record(EkCoord3d(x, 2, 3), Rot(0, 0, 0));
    }
}

} // namespace

TEST(PathPlayback, FirstCallReadsTheFirstSampleAndTheEndIsReachedOnTime)
{
    VoPathRecord record(kInterval);
    ThreeSamples(record);
    // Recording left the cursor at 36. One second is more than the three samples, so the cursor
    // stops at 0.
    record.Wind(-1.0f);
    record.InitPlayback();
    EkCoord3d pos(1, 2, 3);
    EkAxisRot rot;
    // Steps of 0.07 s: the total reaches 0.3 s in the fifth call.
    const bool expected[6] = {true, true, true, true, false, true};
    // The totals are 0.07, 0.14, 0.21, 0.28 and 0.35 s. The end is reported by one call alone; the
    // sixth already moves back toward the start and returns true.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(record.Playback(&pos, &rot, 0.07f), expected[i]) << "call " << i;
        // After 0.07 s the first sample is still being played, yet the cursor is behind it: a
        // sample is read when its interval begins.
        if (i == 0) {
            EXPECT_EQ(record.GetCursor(), 12);
        }
    }
}

TEST(PathPlayback, GlidesBackToTheStartAndPlaysAgain)
{
    VoPathRecord record(kInterval);
    ThreeSamples(record);
    record.Wind(-1.0f);
    record.InitPlayback();
    EkCoord3d pos(1, 2, 3);
    EkAxisRot rot;
    // A step of zero reads the first sample without moving, so the next 0.2 s cover exactly two
    // samples.
    EXPECT_TRUE(record.Playback(&pos, &rot, 0.0f));
    EXPECT_TRUE(record.Playback(&pos, &rot, 0.2f));
    EXPECT_NEAR(pos.x, 1.3f, 2 * kUnit);
    EXPECT_FALSE(record.Playback(&pos, &rot, 0.1f));
    EXPECT_NEAR(pos.x, 1.7f, 3 * kUnit);
    // The call that reports the end also puts the cursor back to the start.
    EXPECT_EQ(record.GetCursor(), 0);
    // Half the glide, then the rest: back on the start, and the first
    // sample plays again.
    EXPECT_TRUE(record.Playback(&pos, &rot, 0.05f));
    // The glide back takes one interval, so after half of it the position is midway between 1.7
    // and 1.0.
    EXPECT_NEAR(pos.x, 1.35f, 3 * kUnit);
    EXPECT_TRUE(record.Playback(&pos, &rot, 0.05f));
    EXPECT_NEAR(pos.x, 1.0f, 3 * kUnit);
    EXPECT_EQ(record.GetCursor(), 12);
    EXPECT_TRUE(record.Playback(&pos, &rot, 0.1f));
    EXPECT_NEAR(pos.x, 1.1f, 3 * kUnit);

    // A step far longer than the record ends on the start, not beyond it.
    VoPathRecord again(kInterval);
    ThreeSamples(again);
    again.Wind(-1.0f);
    again.InitPlayback();
    EkCoord3d p(1, 2, 3);
    // 50 s run past the end and the glide as well. The call still reports the end, though the
    // position is already back at 1.0.
    EXPECT_FALSE(again.Playback(&p, &rot, 50.0f));
    EXPECT_NEAR(p.x, 1.0f, 3 * kUnit);
    EXPECT_TRUE(again.Playback(&p, &rot, 0.0f));
    EXPECT_NEAR(p.x, 1.0f, 3 * kUnit);
}

TEST(PathPlayback, AnEmptyRecordEndsAtOnceAndBadStepsMoveNothing)
{
    VoPathRecord record(kInterval);
    record.InitRecord(EkCoord3d(4, 5, 6), Rot(0.5f, 0, 0));
    record.InitPlayback();
    EkCoord3d pos(4, 5, 6);
    EkAxisRot rot = Rot(0.5f, 0, 0);
    // With no samples even a step of zero is at the end.
    EXPECT_FALSE(record.Playback(&pos, &rot, 0.0f));
    EXPECT_TRUE(record.Playback(&pos, &rot, std::nanf("")));
    EXPECT_TRUE(record.Playback(&pos, &rot, -1.0f));
    EXPECT_FLOAT_EQ(pos.x, 4.0f);
    EXPECT_FLOAT_EQ(rot.x, 0.5f);
}

TEST(PathPlayback, TheGlideBackTurnsTheShortWay)
{
    // Recorded from 3.0 rad on across pi to -3.0 rad (0.28 rad of turn).
    VoPathRecord record(kInterval);
    record.InitRecord(EkCoord3d(0, 0, 0), Rot(0, 3.0f, 0));
    record.NeedUpdate(kInterval);
    // The short way is 0.2832 rad, about 18559 steps, so one sample holds the whole turn.
    record.Record(EkCoord3d(0, 0, 0), Rot(0, -3.0f, 0));
    record.Wind(-1.0f);
    record.InitPlayback();
    EkCoord3d pos;
    EkAxisRot rot = Rot(0, 3.0f, 0);
    EXPECT_TRUE(record.Playback(&pos, &rot, 0.05f));
    EXPECT_NEAR(rot.y, 3.0f + 0.1416f, 1e-3f);
    EXPECT_FALSE(record.Playback(&pos, &rot, 0.05f));
    // 3.0 + 0.2832 = 3.2832 comes back as -3.0, so a played angle is brought back into one turn
    // around zero.
    EXPECT_NEAR(rot.y, -3.0f, 1e-3f);
    // Half the glide turns half of 0.28 rad back.
    EXPECT_TRUE(record.Playback(&pos, &rot, 0.05f));
    // The middle of the glide lies at pi, where the angle may come out near pi or near -pi. The
    // remainder accepts both.
    EXPECT_NEAR(std::remainder(rot.y - 3.1416f, 6.2832f), 0.0f, 1e-3f);
}

TEST(PathPlayback, AFastFlightPlaysBackWithinOneStepASample)
{
    // Nine and a half units a second on a climbing, turning curve, turning
    // across pi again and again; compared at every sample's time.
    const int n = 200;
    // Each interval stays within one sample: about 0.95 of the 1 unit and 0.4 of the 0.5 rad it
    // can hold. A faster path would carry a rest into the next sample, and playback would lag
    // behind the curve.
    std::vector<EkCoord3d> path;
    std::vector<EkAxisRot> turns;
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) * kInterval;
        path.push_back(EkCoord3d(20.0f * std::sin(t * 0.475f), 3.0f + 0.5f * t, 20.0f * std::cos(t * 0.475f)));
        turns.push_back(Rot(0.3f * std::sin(t), std::remainder(t * 4.0f, 6.2831853f), 0.0f));
    }
    VoPathRecord record(kInterval);
    record.InitRecord(path[0], turns[0]);
    for (int i = 1; i <= n; ++i) {
        // Two frames of each interval.
        EXPECT_FALSE(record.NeedUpdate(0.05f));
        record.Record(path[size_t(i)], turns[size_t(i)]);
        ASSERT_TRUE(record.NeedUpdate(0.05f)) << i;
        record.Record(path[size_t(i)], turns[size_t(i)]);
    }
    ASSERT_EQ(record.GetUsed(), n * 12);

    record.Wind(-1000.0f);
    record.InitPlayback();
    EkCoord3d pos = record.GetStartPos();
    EkAxisRot rot = record.GetStartRot();
    // Reads the first sample, so that each later step of one interval ends on a sample's time.
    ASSERT_TRUE(record.Playback(&pos, &rot, 0.0f));
    for (int i = 1; i <= n; ++i) {
        const bool more = record.Playback(&pos, &rot, kInterval);
        EXPECT_EQ(more, i < n);
        const float bound = float(i) * kUnit;
        const EkCoord3d& want = path[size_t(i)];
        ASSERT_NEAR(pos.x, want.x, bound) << i;
        ASSERT_NEAR(pos.y, want.y, bound) << i;
        ASSERT_NEAR(pos.z, want.z, bound) << i;
        // Angles are compared around the circle, because the recorded path jumps from pi to -pi.
        // The bound is two rotation steps of 1/65536 rad for each sample played.
        ASSERT_NEAR(std::remainder(rot.y - turns[size_t(i)].y, 6.2831853f), 0.0f, 2.0f * float(i) / 65536.0f) << i;
        ASSERT_NEAR(rot.x, turns[size_t(i)].x, 2.0f * float(i) / 65536.0f) << i;
    }
}

TEST(PathFile, SaveAndLoadGiveTheSameRecord)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    VoPathRecord record(kInterval);
    ThreeSamples(record);
    // A second InitRecord sets a new start but keeps the three samples, as the 36 bytes of PDAT
    // below show.
    record.InitRecord(EkCoord3d(1.5f, -2.25f, 3.125f), Rot(0.5f, -1.0f, 2.0f));
    ASSERT_TRUE(record.Save("path.dat"));

    VoPathRecord loaded(kInterval);
    ASSERT_TRUE(loaded.Load("path.dat"));
    EXPECT_EQ(Samples(loaded), Samples(record));
    EXPECT_EQ(loaded.GetStartPos().x, 1.5f);
    EXPECT_EQ(loaded.GetStartPos().y, -2.25f);
    EXPECT_EQ(loaded.GetStartPos().z, 3.125f);
    EXPECT_EQ(loaded.GetStartRot().x, 0.5f);
    EXPECT_EQ(loaded.GetStartRot().y, -1.0f);
    EXPECT_EQ(loaded.GetStartRot().z, 2.0f);

    // The file: "PATH", then "PPOS" of 24 bytes and "PDAT" of 36.
    VoChunkContainer file;
    ASSERT_TRUE(file.Read("path.dat"));
    EXPECT_EQ(file.GetID(), VoChunk::MakeID("PATH"));
    ASSERT_NE(file.GetChunkByID(VoChunk::MakeID("PPOS")), nullptr);
    EXPECT_EQ(file.GetChunkByID(VoChunk::MakeID("PPOS"))->GetSize(), 24u);
    EXPECT_EQ(file.GetChunkByID(VoChunk::MakeID("PDAT"))->GetSize(), 36u);

    LogCapture log;
    EXPECT_FALSE(loaded.Save("no/such/folder/path.dat"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

namespace {

// A path file image of the given chunks.
std::vector<unsigned char> PathImage(const std::vector<std::pair<const char*, std::vector<unsigned char>>>& chunks)
{
    VoChunkContainer file;
    file.SetID(VoChunk::MakeID("PATH"));
    for (const auto& c : chunks)
        file.AddChunk(reinterpret_cast<const char*>(c.second.data()), int(c.second.size()), VoChunk::MakeID(c.first));
    const unsigned char* image = file.GetBuffer();
    // GetTotal() leaves out eight bytes of the image, so they are added here. The bytes are copied
    // before the container goes out of scope.
    return std::vector<unsigned char>(image, image + file.GetTotal() + 8);
}

std::vector<unsigned char> PathFloats(std::vector<float> values, size_t bytes)
{
    std::vector<unsigned char> out(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
        nfbytes::PutF32(out.data() + 4 * i, values[i]);
    // Cutting by bytes allows sizes that are no multiple of four: 23 ends inside the sixth float.
    out.resize(bytes);
    return out;
}

} // namespace

TEST(PathFile, DamagedFilesAreRefusedWithOneLine)
{
    const std::vector<unsigned char> start = PathFloats({1, 2, 3, 0.1f, 0.2f, 0.3f}, 24);
    const std::vector<unsigned char> samples(36, 1);
    struct Case {
        const char* name;
        std::vector<unsigned char> image;
        bool loads;
    };
    // The chunks may come in either order, PDAT may be empty and PPOS may be longer than 24 bytes,
    // but not shorter. 37 bytes of samples are three samples and one byte, which is refused and
    // not cut down.
    const std::vector<Case> cases = {
        {"whole", PathImage({{"PPOS", start}, {"PDAT", samples}}), true},
        {"no samples", PathImage({{"PPOS", start}, {"PDAT", {}}}), true},
        {"chunks in the other order", PathImage({{"PDAT", samples}, {"PPOS", start}}), true},
        {"no PPOS", PathImage({{"PDAT", samples}}), false},
        {"no PDAT", PathImage({{"PPOS", start}}), false},
        {"PPOS of 23 bytes", PathImage({{"PPOS", PathFloats({1, 2, 3, 0.1f, 0.2f, 0.3f}, 23)}, {"PDAT", samples}}), false},
        {"PPOS of 28 bytes", PathImage({{"PPOS", PathFloats({1, 2, 3, 0.1f, 0.2f, 0.3f, 9}, 28)}, {"PDAT", samples}}),
         true},
        {"start not a number", PathImage({{"PPOS", PathFloats({1, std::nanf(""), 3, 0, 0, 0}, 24)}, {"PDAT", samples}}),
         false},
        {"start rotation infinite", PathImage({{"PPOS", PathFloats({1, 2, 3, 0, INFINITY, 0}, 24)}, {"PDAT", samples}}),
         false},
        {"ragged samples", PathImage({{"PPOS", start}, {"PDAT", std::vector<unsigned char>(37, 1)}}), false},
        {"largest record",
         PathImage({{"PPOS", start}, {"PDAT", std::vector<unsigned char>(size_t(VoPathRecord::kMaxBytes), 0)}}), true},
        {"one sample too many",
         PathImage({{"PPOS", start}, {"PDAT", std::vector<unsigned char>(size_t(VoPathRecord::kMaxBytes) + 12, 0)}}),
         false},
        {"no chunk file", {'P', 'A', 'T', 'H', 9, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the line count belongs to that case alone.
        LogCapture log;
        VoPathRecord record(kInterval);
        // No image starts at 7. Finding 7 after a refusal shows that nothing was taken over, not
        // even a good PPOS beside a bad PDAT.
        record.InitRecord(EkCoord3d(7, 7, 7), Rot(0, 0, 0));
        EXPECT_EQ(record.LoadImage(c.image.data(), unsigned(c.image.size()), "path.dat"), c.loads) << c.name;
        if (c.loads) {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
            EXPECT_EQ(record.GetStartPos().x, 1.0f) << c.name;
        } else {
            EXPECT_EQ(log.Lines().size(), 1u) << c.name;
            EXPECT_EQ(record.GetUsed(), 0) << c.name;
            EXPECT_EQ(record.GetStartPos().x, 7.0f) << c.name;
        }
    }

    // A missing file gives one line too.
    ScratchDir dir;
    LogCapture log;
    VoPathRecord record(kInterval);
    EXPECT_FALSE(record.Load("game\\missions\\path.dat"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PathRecord, AFullRecordKeepsNoMoreAndSaysSoOnce)
{
    LogCapture log;
    VoPathRecord record(kInterval);
    record.InitRecord(EkCoord3d(0, 0, 0), Rot(0, 0, 0));
    // Filling the record to its last sample is still normal and must log nothing.
    for (int i = 0; i < VoPathRecord::kMaxSamples; ++i) {
        record.NeedUpdate(kInterval);
        record.Record(EkCoord3d(0, 0, 0), Rot(0, 0, 0));
    }
    EXPECT_EQ(record.GetUsed(), VoPathRecord::kMaxBytes);
    EXPECT_TRUE(log.Lines().empty());
    // Three samples too many give one line in all, not one each.
    for (int i = 0; i < 3; ++i) {
        record.NeedUpdate(kInterval);
        record.Record(EkCoord3d(0, 0, 0), Rot(0, 0, 0));
    }
    EXPECT_EQ(record.GetUsed(), VoPathRecord::kMaxBytes);
    EXPECT_EQ(log.Lines().size(), 1u);
    // Raw bytes beyond the limit are refused whole.
    const char byte = 0;
    record.Write(&byte, 1);
    EXPECT_EQ(record.GetUsed(), VoPathRecord::kMaxBytes);
}

// The fuzzer's seeds and findings (tools/fuzz/run.sh path_fuzz): each file
// loads whole and plays to its end with finite placements, or is refused
// with one line and leaves nothing.
TEST(PathFile, FuzzFixturesLoadWholeOrNotAtAll)
{
    int loaded = 0;
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz_path")) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LogCapture log;
        VoPathRecord record(kInterval);
        if (!record.LoadImage(bytes.data(), unsigned(bytes.size()), "fuzz")) {
            EXPECT_EQ(record.GetUsed(), 0) << path;
            EXPECT_EQ(log.Lines().size(), 1u) << path;
            continue;
        }
        ++loaded;
        EXPECT_EQ(record.GetUsed() % VoPathRecord::kSampleBytes, 0) << path;
        // No winding is needed here, as loading leaves the cursor at the start.
        record.InitPlayback();
        EkCoord3d pos = record.GetStartPos();
        EkAxisRot rot = record.GetStartRot();
        int calls = 0;
        // Playback runs before the count is tested, so the limit ends the loop even if the end is
        // never reported.
        while (record.Playback(&pos, &rot, kInterval) && calls < VoPathRecord::kMaxSamples)
            ++calls;
        // The first call plays a whole interval from the start.
        const int samples = record.GetUsed() / VoPathRecord::kSampleBytes;
        // The call that reports the end is not counted: three samples return true, true, false,
        // which makes two.
        EXPECT_EQ(calls, samples > 0 ? samples - 1 : 0) << path;
        EXPECT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z)) << path;
    }
    // Without this check a folder with no fixtures would pass, as the loop would test nothing.
    EXPECT_GE(loaded, 1);
}
