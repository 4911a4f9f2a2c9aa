/*
 * Turns a moving placement into a buffer of small fixed-interval deltas, and such a buffer back
 * into smooth motion. To record, call InitRecord once, then NeedUpdate each frame to advance the
 * clock and Record to append what is due. To play, load the samples, call InitPlayback, which sets
 * the rate Playback needs, and then Playback each frame. Both directions share the buffer, the
 * cursor and the clock, so one object does one of them at a time.
 */
#include "voengine/mission/files/VoPathRecord.h"

#include "kivpack/KpFile.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kPposBytes = 24;

// The change still owed, as one sample value: cut toward zero and held to
// what 16 bits store; the rest stays owed for the next sample.
int16_t SampleValue(double owed)
{
    if (!std::isfinite(owed))
        return 0;
    // With 40000 owed this gives 32767 and leaves 7233 for later; with -0.7 it gives 0, and the
    // fraction waits until a whole unit is owed.
    const double cut = std::trunc(owed);
    if (cut > 32767.0)
        return 32767;
    if (cut < -32768.0)
        return -32768;
    return int16_t(cut);
}

// An angle difference the short way round, in [-pi, pi].
double ShortTurn(double a) { return std::isfinite(a) ? std::remainder(a, kTwoPi) : 0.0; }

float ShortTurn(float a) { return float(ShortTurn(double(a))); }

} // namespace

VoPathRecord::VoPathRecord(float interval) : m_interval(interval)
{
    // Recording and playback step the clock down by the interval, so with 0 their loops would not
    // end.
    assert(interval > 0.0f && std::isfinite(interval));
    m_startRot.order = 0;
}

VoPathRecord::~VoPathRecord() { Free(); }

void VoPathRecord::Free()
{
    std::vector<unsigned char>().swap(m_buffer);
    m_cursor = 0;
    m_full = false;
}

void VoPathRecord::Write(const void* data, int len)
{
    // A block that does not fit is dropped whole, so no half sample is stored. Subtracting from
    // the limit, rather than adding to len, avoids an overflow for a huge len.
    if (len <= 0 || !data || len > kMaxBytes - GetUsed())
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + len);
}

void VoPathRecord::Read(void* out, int len) const
{
    if (len <= 0 || !out || int64_t(m_cursor) + len > int64_t(GetUsed()))
        return;
    std::memcpy(out, m_buffer.data() + m_cursor, size_t(len));
}

// The copy does not carry its length, so the caller must take GetUsed() before this call.
std::unique_ptr<char[]> VoPathRecord::SnatchBuf()
{
    if (m_buffer.empty())
        return nullptr;
    std::unique_ptr<char[]> copy(new char[m_buffer.size()]);
    std::memcpy(copy.get(), m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    m_cursor = 0;
    return copy;
}

void VoPathRecord::InitRecord(EkCoord3d pos, EkAxisRot rot)
{
    m_startPos = pos;
    m_startRot = rot;
    m_clock = 0.0f;
    for (int64_t& s : m_stored)
        s = 0;
}

bool VoPathRecord::NeedUpdate(float s)
{
    if (std::isfinite(s) && s > 0.0f)
        m_clock += s;
    return m_clock >= m_interval;
}

void VoPathRecord::AppendSample(const int16_t (&sample)[kChannels])
{
    unsigned char bytes[kSampleBytes];
    for (int c = 0; c < kChannels; ++c) {
        // Going through uint16_t and shifts puts the low byte first on any machine: -2 is stored
        // as FE FF.
        const auto v = uint16_t(sample[c]);
        bytes[2 * c] = uint8_t(v);
        bytes[2 * c + 1] = uint8_t(v >> 8);
    }
    Write(bytes, kSampleBytes);
}

void VoPathRecord::ReadSample(int at, int16_t (&sample)[kChannels]) const
{
    assert(at >= 0 && at + kSampleBytes <= GetUsed());
    const unsigned char* p = m_buffer.data() + at;
    for (int c = 0; c < kChannels; ++c)
        sample[c] = int16_t(uint16_t(p[2 * c] | (p[2 * c + 1] << 8)));
}

void VoPathRecord::Record(EkCoord3d pos, EkAxisRot rot)
{
    const double actual[kChannels] = {pos.x, pos.y, pos.z, rot.x, rot.y, rot.z};
    const double start[kChannels] = {m_startPos.x, m_startPos.y, m_startPos.z,
                                     m_startRot.x, m_startRot.y, m_startRot.z};
    // Each turn settles one interval: at an interval of 0.1 a clock of 0.25 gives two samples and
    // keeps 0.05. If x has moved 1.5 units, 49152 stored units are owed; the first sample takes
    // 32767 and the second the remaining 16385.
    while (m_clock >= m_interval) {
        if (GetUsed() + kSampleBytes > kMaxBytes) {
            if (!m_full)
                NfPrintError("Path record: full after %d samples; the rest of the flight is not kept", kMaxSamples);
            m_full = true;
            // Dropping the whole intervals keeps the clock from growing while the record is full.
            m_clock = std::fmod(m_clock, m_interval);
            return;
        }
        int16_t sample[kChannels];
        for (int c = 0; c < 3; ++c) {
            sample[c] = SampleValue((actual[c] - start[c]) * kPositionUnits - double(m_stored[c]));
            m_stored[c] += sample[c];
        }
        for (int c = 3; c < kChannels; ++c) {
            // The rotation reached is rebuilt from the start and the sum, so rounding does not
            // pile up. From 3.0 to -3.0 the plain difference is -6.0, and ShortTurn makes it about
            // 0.283.
            const double reached = start[c] + double(m_stored[c]) / kRotationUnits;
            sample[c] = SampleValue(ShortTurn(actual[c] - reached) * kRotationUnits);
            m_stored[c] += sample[c];
        }
        AppendSample(sample);
        m_cursor += kSampleBytes;
        m_clock -= m_interval;
    }
}

void VoPathRecord::InitPlayback()
{
    // A full clock leaves nothing of an earlier interval to finish, so the first Playback fetches
    // the sample at the cursor at once.
    m_clock = m_interval;
    m_rate = 1.0f / m_interval;
}

bool VoPathRecord::Playback(EkCoord3d* pos, EkAxisRot* rot, float s)
{
    assert(pos && rot);
    if (!std::isfinite(s) || s < 0.0f)
        s = 0.0f;
    // rem is what is left of the sample in play. At an interval of 0.1 with the clock at 0.07, a
    // step of 0.05 first moves 0.03 at the old speed, then fetches the next sample and moves 0.02
    // at the new one.
    float rem = m_interval - m_clock;
    m_clock += s;
    bool more = true;
    while (m_clock >= m_interval) {
        *pos += m_velocity * rem;
        rot->x += m_spin[0] * rem;
        rot->y += m_spin[1] * rem;
        rot->z += m_spin[2] * rem;
        m_clock -= m_interval;
        s -= rem;
        if (m_cursor + kSampleBytes > GetUsed()) {
            // The end: the next interval glides back to the start, turning
            // the short way, and the record plays again from there.
            rot->x = ShortTurn(rot->x);
            rot->y = ShortTurn(rot->y);
            rot->z = ShortTurn(rot->z);
            m_velocity = (m_startPos - *pos) * m_rate;
            m_spin[0] = ShortTurn(m_startRot.x - rot->x) * m_rate;
            m_spin[1] = ShortTurn(m_startRot.y - rot->y) * m_rate;
            m_spin[2] = ShortTurn(m_startRot.z - rot->z) * m_rate;
            m_cursor = 0;
            more = false;
            // The glide takes one interval: a longer step ends on the start.
            if (s > m_interval) {
                s = m_interval;
                // The full clock makes the next call begin with the first sample; time beyond the
                // glide is dropped.
                m_clock = m_interval;
            }
            break;
        }
        int16_t sample[kChannels];
        ReadSample(m_cursor, sample);
        m_cursor += kSampleBytes;
        m_velocity = EkCoord3d(sample[0], sample[1], sample[2]) * (m_rate / kPositionUnits);
        for (int c = 0; c < 3; ++c)
            m_spin[c] = float(sample[3 + c]) * (m_rate / kRotationUnits);
        rem = m_interval;
    }
    *pos += m_velocity * s;
    rot->x += m_spin[0] * s;
    rot->y += m_spin[1] * s;
    rot->z += m_spin[2] * s;
    return more;
}

void VoPathRecord::GetCurrentData(char* out) const
{
    if (!out || m_cursor < kSampleBytes)
        return;
    std::memcpy(out, m_buffer.data() + m_cursor - kSampleBytes, kSampleBytes);
}

void VoPathRecord::Wind(float t)
{
    if (!std::isfinite(t))
        return;
    const int last = GetUsed() - GetUsed() % kSampleBytes;
    // Time short of a whole sample is dropped: at an interval of 0.1, a t of 0.25 moves two
    // samples. The clock and the speeds are untouched, so the sample in play still runs out its
    // interval before the new cursor counts.
    while (t >= m_interval && m_cursor + kSampleBytes <= last) {
        m_cursor += kSampleBytes;
        t -= m_interval;
    }
    while (t <= -m_interval && m_cursor >= kSampleBytes) {
        m_cursor -= kSampleBytes;
        t += m_interval;
    }
}

bool VoPathRecord::Load(const char* path)
{
    NfMain* main = NfMain::Get();
    if (!path || !KpFile(path, main ? main->GetPackageList() : nullptr).IsValid()) {
        NfPrintError("Path record: cannot open %s", path ? path : "(no file)");
        return false;
    }
    VoChunkContainer file;
    // A damaged container has had its line from the reader.
    if (!file.Read(path))
        return false;
    const unsigned char* image = file.GetBuffer();
    // The image belongs to file, which must therefore live until LoadImage returns. It is eight
    // bytes longer than GetTotal reports.
    return LoadImage(image, unsigned(file.GetTotal()) + 8, path);
}

// Assigns the fields only after the last check, so a refused file changes nothing. The samples are
// appended to those already held; a caller that wants only the file's own must call Free first.
bool VoPathRecord::LoadImage(const unsigned char* data, unsigned size, const char* name)
{
    VoChunkContainer file;
    if (!file.ReadImage(data, size, name))
        return false;
    VoChunk* ppos = file.GetChunkByID(VoChunk::MakeID("PPOS"));
    VoChunk* pdat = file.GetChunkByID(VoChunk::MakeID("PDAT"));
    if (!ppos || !pdat) {
        NfPrintError("%s: not a path file (it lacks the %s chunk)", name, ppos ? "PDAT" : "PPOS");
        return false;
    }
    if (ppos->GetSize() < unsigned(kPposBytes)) {
        NfPrintError("%s: damaged path file (a start placement of %u bytes, not %d)", name, ppos->GetSize(),
                     kPposBytes);
        return false;
    }
    float start[6];
    for (float& v : start) {
        v = ppos->ReadFloat();
        if (!std::isfinite(v)) {
            NfPrintError("%s: damaged path file (the start placement is not a number)", name);
            return false;
        }
    }
    const unsigned bytes = pdat->GetSize();
    if (bytes % kSampleBytes != 0) {
        NfPrintError("%s: damaged path file (%u bytes of samples are no whole number of samples)", name, bytes);
        return false;
    }
    // The room left counts the samples already held; without this check Write would drop an
    // oversized block without a word.
    if (bytes > unsigned(kMaxBytes - GetUsed())) {
        NfPrintError("%s: path file too long (%u samples; at most %d)", name, bytes / kSampleBytes, kMaxSamples);
        return false;
    }
    m_startPos = EkCoord3d(start[0], start[1], start[2]);
    m_startRot.x = start[3];
    m_startRot.y = start[4];
    m_startRot.z = start[5];
    Write(pdat->GetData(), int(bytes));
    return true;
}

bool VoPathRecord::Save(const char* path)
{
    VoChunkContainer file;
    file.SetID(VoChunk::MakeID("PATH"));
    auto* ppos = new VoChunk;
    ppos->SetID(VoChunk::MakeID("PPOS"));
    // LoadImage reads the six floats back in this order.
    for (float v : {m_startPos.x, m_startPos.y, m_startPos.z, m_startRot.x, m_startRot.y, m_startRot.z})
        ppos->AddFloat(v);
    file.AddChunk(ppos);
    file.AddChunk(reinterpret_cast<const char*>(m_buffer.data()), GetUsed(), VoChunk::MakeID("PDAT"));
    if (file.Write(path))
        return true;
    NfPrintError("Path record: cannot write %s", path ? path : "(no file)");
    return false;
}
