// libFuzzer target: the WAV header reader of the CD player's track files;
// the sound it finds must lie inside the file, where the mixer output reads
// it.
#include "platform/cdaudio/CdAudio.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return 0;
    int64_t ms = 0;
    std::string error;
    pl::WavDurationMs(f, &ms, &error);
    pl::WavPcm pcm;
    if (pl::FindWavPcm(f, &pcm, &error)) {
        if (pcm.dataOffset < 0 || uint64_t(pcm.dataOffset) + pcm.dataBytes > size || pcm.byteRate == 0)
            __builtin_trap();
    }
    std::fclose(f);
    return 0;
}
