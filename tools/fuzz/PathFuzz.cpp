// Feeds arbitrary bytes to the path recorder's file reader. A file either
// loads whole (samples a whole number, start placement finite) and plays
// through to its end with finite placements, winding staying inside the
// samples, or fails and leaves the record empty.
#include "FrameworkFuzzKit.h"
#include "voengine/mission/files/VoMissionFiles.h"

#include <cmath>

namespace {
bool Finite(const EkCoord3d& p, const EkAxisRot& r)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(r.x) &&
           std::isfinite(r.y) && std::isfinite(r.z);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    VoPathRecord record(0.1f);
    if (!record.LoadImage(data, unsigned(size), "fuzz")) {
        if (record.GetUsed() != 0)
            fuzzkit::Fail("a failed load kept samples");
        return 0;
    }
    const int used = record.GetUsed();
    if (used % VoPathRecord::kSampleBytes != 0 || used > VoPathRecord::kMaxBytes)
        fuzzkit::Fail("a loaded record is ragged or too long");
    EkCoord3d pos = record.GetStartPos();
    EkAxisRot rot = record.GetStartRot();
    if (!Finite(pos, rot))
        fuzzkit::Fail("a loaded start placement is not finite");
    // Wind both ways by what the first bytes say; the cursor stays a whole
    // sample within the record.
    const float t = size > 0 ? float(int(data[0]) - 128) * 0.05f : 0.0f;
    record.Wind(t);
    record.Wind(-t * 0.5f);
    if (record.GetCursor() < 0 || record.GetCursor() > used || record.GetCursor() % VoPathRecord::kSampleBytes != 0)
        fuzzkit::Fail("winding left the samples");
    record.Wind(-1e9f);
    record.InitPlayback();
    char sample[VoPathRecord::kSampleBytes];
    const int samples = used / VoPathRecord::kSampleBytes;
    bool ended = false;
    for (int i = 0; i <= samples + 1 && !ended; ++i) {
        ended = !record.Playback(&pos, &rot, 0.1f);
        record.GetCurrentData(sample);
        if (!Finite(pos, rot))
            fuzzkit::Fail("playback left the finite numbers");
    }
    if (!ended)
        fuzzkit::Fail("playback did not reach the end");
    return 0;
}
