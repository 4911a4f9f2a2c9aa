#pragma once

// Shared by the framework's fuzz targets: a quiet log and a scratch file of
// this process for the readers that take a path.
#include "platform/sys/Log.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzzkit {

inline void Quiet(const char*, void*) {}

// Writes the input to a file of this process and returns its path.
inline std::string Scratch(const char* suffix, const uint8_t* data, size_t size)
{
    const std::string path = "/tmp/vo_fuzz_" + std::to_string(getpid()) + suffix;
    if (FILE* f = fopen(path.c_str(), "wb")) {
        if (size)
            fwrite(data, 1, size, f);
        fclose(f);
    }
    return path;
}

// Reads a whole text, so a text that runs past its memory is caught.
inline void Touch(const char* text)
{
    static volatile size_t sink;
    size_t n = 0;
    for (const char* p = text; p && *p; ++p)
        ++n;
    sink = sink + n;
}

[[noreturn]] inline void Fail(const char* why)
{
    fprintf(stderr, "%s\n", why);
    abort();
}

} // namespace fuzzkit
