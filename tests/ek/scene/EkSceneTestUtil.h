/*
 * Shared helpers for the scene tests: reading a file whole, building little-endian byte buffers
 * and comparing vectors and matrices within a tolerance. The builders append to the caller's
 * buffer, so the order of calls is the order of the bytes. The Near overloads return assertion
 * results that carry the values, for use inside EXPECT_TRUE.
 */
#pragma once
#include "LogCapture.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "platform/sys/Log.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace ektest {

using TempDir = TempFolder;

inline std::vector<unsigned char> ReadAll(const std::string& path)
{
    std::vector<unsigned char> out;
    FILE* f = fopen(path.c_str(), "rb");
    // A file that can't be opened gives the same empty result as an empty file.
    if (!f)
        return out;
    // Has to be an int: in a char, the byte 0xFF could not be told from EOF.
    int c;
    while ((c = fgetc(f)) != EOF)
        out.push_back(static_cast<unsigned char>(c));
    fclose(f);
    return out;
}

using ::LogCapture;

// Little-endian byte builders for hand-made fixtures.
inline void PutU16(std::vector<unsigned char>& b, unsigned v)
{
    // Only the low 16 bits are kept: 0x1234 becomes 34 12.
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void PutU32(std::vector<unsigned char>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
inline void PutF32(std::vector<unsigned char>& b, float f)
{
    uint32_t u;
    // Copies the bit pattern instead of converting the value: 1.0f is stored as 00 00 80 3F.
    memcpy(&u, &f, sizeof u);
    PutU32(b, u);
}

inline ::testing::AssertionResult Near(const EkCoord3d& a, const EkCoord3d& b, float tol = 1e-5f)
{
    // The limit is inclusive. A NaN in any component makes its comparison false, so the result is
    // a failure.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult Near(const EkMatrixRot& a, const EkMatrixRot& b, float tol = 1e-5f)
{
    auto r0 = Near(a.row0, b.row0, tol), r1 = Near(a.row1, b.row1, tol), r2 = Near(a.row2, b.row2, tol);
    if (r0 && r1 && r2)
        return ::testing::AssertionSuccess();
    // Rows that matched have an empty message, so only the differing rows show numbers.
    return ::testing::AssertionFailure() << "rows " << r0.message() << " / " << r1.message() << " / "
                                         << r2.message();
}

inline bool Finite(const EkCoord3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace ektest
