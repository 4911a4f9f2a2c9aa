#pragma once
// What every fuzz target does first: the input bytes written to a file of
// this process (the readers under test read files), and the log kept quiet.
#include "platform/sys/Log.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzz {

inline void Quiet(const char*, void*) {}

// The input as /tmp/vo_fuzz_<pid><suffix>; empty when it cannot be written.
inline std::string WriteInput(const uint8_t* data, size_t size, const char* suffix)
{
    pl::SetLogSink(&Quiet, nullptr);
    const std::string path = "/tmp/vo_fuzz_" + std::to_string(getpid()) + suffix;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return std::string();
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok ? path : std::string();
}

} // namespace fuzz
