#pragma once
#include "AviBytes.h"
#include "TempFolder.h"
#include "platform/movie/Movie.h"

#include <gtest/gtest.h>

// Writes assembled movies into a scratch folder and opens them.
class MovieFiles {
public:
    std::string Write(const avitest::Bytes& bytes)
    {
        const std::string name = "m" + std::to_string(count_++) + ".avi";
        return folder_.Write(name, bytes);
    }
    bool Open(pl::AviFile* file, const avitest::Bytes& bytes)
    {
        const std::string path = Write(bytes);
        return !path.empty() && file->Open(path.c_str());
    }
    bool Ok() const { return folder_.Ok(); }

private:
    TempFolder folder_;
    int count_ = 0;
};

// A test picture: every pixel a different colour.
inline uint32_t Pattern(int x, int y, int frame = 0)
{
    return static_cast<uint32_t>((x * 37 + frame * 71) & 0xFF) << 16 | static_cast<uint32_t>((y * 53 + 9) & 0xFF) << 8 |
           static_cast<uint32_t>((x * y * 11 + frame * 5 + 3) & 0xFF);
}
