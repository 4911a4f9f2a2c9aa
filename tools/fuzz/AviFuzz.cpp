// Feeds arbitrary bytes to the AVI reader: a file either fails to open or
// opens with every count bounded by what it holds; then every picture is
// decoded at each depth the players ask for, and the sound is read through
// the converter. Anything else (a crash, a sanitizer report, a read past a
// buffer) is a finding.
#include "platform/movie/Movie.h"
#include "platform/sys/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Quiet(const char*, void*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (pl::SetLogSink(&Quiet, nullptr), true);
    (void)quiet;
    if (size == 0)
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    FILE* f = fmemopen(copy.data(), copy.size(), "rb");
    if (!f)
        return 0;
    pl::AviFile file;
    if (!file.Open(f, "fuzz"))
        return 0;
    for (int s = 0; s < file.GetStreamCount(); ++s) {
        const pl::AviStream* st = file.GetStream(s);
        if (st->length > st->chunks.size() && st->type == pl::kAviVideo)
            abort();  // more frames than the file holds
        for (int bits : {32, 24, 16}) {
            pl::AviFrameDecoder d;
            if (!d.Open(&file, s, bits))
                continue;
            const long n = st->length < 64 ? static_cast<long>(st->length) : 64;
            for (long k = 0; k < n; ++k)
                d.Decode(k);
        }
        pl::AviAudioReader a;
        if (a.Open(&file, s, 22050)) {
            std::vector<int16_t> pcm(2 * 4096);
            a.Read(0, 4096, pcm.data());
            a.Read(a.GetLength() / 2, 4096, pcm.data());
        }
        for (long ms : {0L, 1L, 999L, 123456L})
            file.TimeToSample(s, ms);
    }
    return 0;
}
