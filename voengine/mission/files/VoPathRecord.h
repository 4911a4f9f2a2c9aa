#pragma once
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkCoord3d.h"

#include <cstdint>
#include <memory>
#include <vector>

// A moving thing's path as small fixed-interval deltas, recorded and played
// back smoothly (the mission's path commands; the lawn mower drives along
// one).
//
// Path file (a chunk file with the id "PATH", little-endian):
//   "PPOS"  24 bytes    f32 start x, y, z; f32 start rotation x, y, z
//                       (Euler angles, radians)
//   "PDAT"  12 x n      n samples, each six int16: dx, dy, dz in 1/32768
//                       world units, drx, dry, drz in 1/65536 radians; each
//                       the change since the sample before (the first:
//                       since the start)
// A file loads only whole: "PPOS" of at least 24 bytes with finite values,
// "PDAT" a whole number of samples and at most kMaxSamples of them.
//
// A sample holds less than one world unit and half a radian of change. What
// does not fit (a fast move, or several intervals passing in one frame) is
// carried into the following samples, so the stored deltas always add up to
// the recorded path; rotations are recorded the short way round, so an
// angle that wraps from +pi to -pi is a small turn and not a whole one.
class VoPathRecord {
public:
    static constexpr int kSampleBytes = 12;
    // About seven hours at the mission's interval of 0.1 s.
    static constexpr int kMaxSamples = 262144;
    static constexpr int kMaxBytes = kMaxSamples * kSampleBytes;
    // Stored units of one world unit and of one radian.
    static constexpr float kPositionUnits = 32768.0f;
    static constexpr float kRotationUnits = 65536.0f;

    // interval: seconds between samples, above 0.
    explicit VoPathRecord(float interval);
    ~VoPathRecord();
    VoPathRecord(const VoPathRecord&) = delete;
    VoPathRecord& operator=(const VoPathRecord&) = delete;

    // Frees the samples.
    void Free();
    // Appends len bytes (nothing for len <= 0, or when the record would grow
    // past kMaxBytes).
    void Write(const void* data, int len);
    // Copies len bytes from the cursor when they lie within the samples;
    // otherwise out is left as it is. The cursor does not move.
    void Read(void* out, int len) const;
    int GetUsed() const { return int(m_buffer.size()); }
    // The samples in file order; GetUsed() bytes.
    const unsigned char* GetData() const { return m_buffer.data(); }
    int GetCursor() const { return m_cursor; }
    float GetInterval() const { return m_interval; }
    // A copy of the samples for the caller (null when there are none); the
    // record is left empty.
    std::unique_ptr<char[]> SnatchBuf();

    EkCoord3d GetStartPos() const { return m_startPos; }
    EkAxisRot GetStartRot() const { return m_startRot; }

    // Starts a record at this placement.
    void InitRecord(EkCoord3d pos, EkAxisRot rot);
    // Advances the sample clock by s seconds; true when a sample is due.
    // Negative or non-finite times are ignored.
    bool NeedUpdate(float s);
    // Appends one sample per interval that has passed on the clock: the
    // change from the placement the samples so far add up to, to this one.
    void Record(EkCoord3d pos, EkAxisRot rot);

    // Prepares a loaded record to be played from its cursor.
    void InitPlayback();
    // Reads a path file; false (with one console line) when it is missing
    // or damaged, and then the record is unchanged.
    bool Load(const char* path);
    // The same for a file image in memory; name is for the report.
    bool LoadImage(const unsigned char* data, unsigned size, const char* name);
    // Writes the path file; false (with one console line) when it cannot.
    bool Save(const char* path);
    // Moves pos and rot on by s seconds of the record; false when the end
    // was reached during this call, after which the next interval glides
    // back to the start and the record plays again.
    bool Playback(EkCoord3d* pos, EkAxisRot* rot, float s);
    // The sample being played (the one before the cursor), 12 bytes in file
    // order; out is left as it is before the first sample.
    void GetCurrentData(char* out) const;
    // Moves the cursor by whole samples, t seconds forward (back for a
    // negative t), never beyond the first or the last sample.
    void Wind(float t);

private:
    // The six channels of a sample: position x, y, z, then rotation x, y, z.
    static constexpr int kChannels = 6;

    void AppendSample(const int16_t (&sample)[kChannels]);
    void ReadSample(int at, int16_t (&sample)[kChannels]) const;

    EkCoord3d m_startPos;
    EkAxisRot m_startRot;
    std::vector<unsigned char> m_buffer;
    // Byte position of the next sample to play; also advanced while
    // recording. Always a whole number of samples within the buffer.
    int m_cursor = 0;
    // Recording: the sum of the stored deltas of each channel, in stored
    // units, so that each new sample stores the change still owed.
    int64_t m_stored[kChannels] = {};
    bool m_full = false;
    EkCoord3d m_velocity;
    float m_spin[3] = {};
    float m_clock = 0.0f;
    float m_interval;
    float m_rate = 0.0f;
};
