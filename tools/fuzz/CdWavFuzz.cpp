// libFuzzer target: the WAV header reader of the CD player's track files.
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
    std::fclose(f);
    return 0;
}
