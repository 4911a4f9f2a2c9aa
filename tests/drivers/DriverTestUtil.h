#pragma once

// Helpers every render-driver test uses: textures made in memory,
// screen-space vertices, and golden images kept as 24-bit TGA files compared
// channel by channel. Header-only, shared by the driver test programs.
#include "ek/render/GtFormat.h"
#include "ek/render/GtTexture.h"
#include "ek/render/GtTextureBank.h"
#include "ek/render/GtVertex.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace drivertest {

// A texture made in memory.
class MemTexture : public GtTexture {
public:
    explicit MemTexture(GtTextureBank* bank) : GtTexture(bank) {}
    ~MemTexture() override = default;

    // w x h ARGB8888 texels with mips levels made from them, then converted.
    bool Make(int w, int h, GT_FMT format, const std::vector<uint32_t>& argb, int mips = 1)
    {
        if (!Create(w, h, GT_FMT_ARGB8888) || argb.size() < size_t(w) * size_t(h))
            return false;
        std::memcpy(GetImagePtr(0), argb.data(), size_t(w) * size_t(h) * 4);
        if (mips > 1 && CreateMipmapLevels(mips) != mips)
            return false;
        if (format != GT_FMT_ARGB8888 && !Convert(format, true))
            return false;
        fittedWidth = fileWidth = w;
        fittedHeight = fileHeight = h;
        return true;
    }
    // Every level a plain colour of its own.
    bool MakeLevels(int w, int h, GT_FMT format, const std::vector<uint32_t>& colours)
    {
        if (!Make(w, h, GT_FMT_ARGB8888, std::vector<uint32_t>(size_t(w) * size_t(h), colours[0]), int(colours.size())))
            return false;
        for (int l = 0; l < int(colours.size()); ++l) {
            auto* p = reinterpret_cast<uint32_t*>(GetImagePtr(l));
            for (size_t i = 0; i < size_t(GetWidth(l)) * size_t(GetHeight(l)); ++i)
                p[i] = colours[size_t(l)];
        }
        return format == GT_FMT_ARGB8888 || Convert(format, true);
    }
};

inline GtVertex MakeVertex(float x, float y, float r, float g, float b, float a = 1.0f, float w = 1.0f)
{
    GtVertex v;
    v.x = x;
    v.y = y;
    v.z = 1.0f;
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
    v.w = w;
    v.rw = r * w;
    v.gw = g * w;
    v.bw = b * w;
    v.aw = a * w;
    v.hasColor = v.hasAlpha = 1;
    v.projected = w != 1.0f;
    v.tex1 = v.tex2 = v.tex3 = GtTexCoord{0, 0, 0, 0};
    return v;
}

// Coordinate set 1 (texture), 2 (second texture) or 3 (environment map).
inline void SetTex(GtVertex& v, float u, float t, int set = 1)
{
    const GtTexCoord c{u, t, u * v.w, t * v.w};
    if (set == 1) {
        v.tex1 = c;
        v.hasTex1 = 1;
    } else if (set == 2) {
        v.tex2 = c;
    } else {
        v.tex3 = c;
        v.hasTex3 = 1;
    }
}

inline bool WriteTga(const std::string& path, const uint32_t* argb, int w, int h, int pitch)
{
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    uint8_t header[18] = {};
    header[2] = 2;
    header[12] = uint8_t(w & 0xff);
    header[13] = uint8_t(w >> 8);
    header[14] = uint8_t(h & 0xff);
    header[15] = uint8_t(h >> 8);
    header[16] = 24;
    header[17] = 0x20;
    f.write(reinterpret_cast<const char*>(header), 18);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[size_t(y) * size_t(pitch) + size_t(x)];
            const char bgr[3] = {char(p & 0xff), char((p >> 8) & 0xff), char((p >> 16) & 0xff)};
            f.write(bgr, 3);
        }
    return bool(f);
}

inline bool ReadTga(const std::string& path, std::vector<uint32_t>& argb, int* w, int* h)
{
    std::ifstream f(path, std::ios::binary);
    uint8_t header[18];
    if (!f.read(reinterpret_cast<char*>(header), 18) || header[0] != 0 || header[2] != 2 || header[16] != 24)
        return false;
    *w = header[12] | header[13] << 8;
    *h = header[14] | header[15] << 8;
    if (*w <= 0 || *h <= 0 || *w > 4096 || *h > 4096)
        return false;
    const bool topDown = (header[17] & 0x20) != 0;
    argb.assign(size_t(*w) * size_t(*h), 0);
    for (int row = 0; row < *h; ++row) {
        const int y = topDown ? row : *h - 1 - row;
        for (int x = 0; x < *w; ++x) {
            uint8_t bgr[3];
            if (!f.read(reinterpret_cast<char*>(bgr), 3))
                return false;
            argb[size_t(y) * size_t(*w) + size_t(x)] = 0xff000000u | uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
        }
    }
    return true;
}

// How two pictures of w x h pixels differ: the pixels with a colour channel
// more than tolerance apart, and the first of them.
struct Difference {
    int pixels = 0;
    std::string first;
};

inline Difference Compare(const uint32_t* a, int pitchA, const uint32_t* b, int pitchB, int w, int h, int tolerance)
{
    Difference d;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = a[size_t(y) * size_t(pitchA) + size_t(x)], q = b[size_t(y) * size_t(pitchB) + size_t(x)];
            for (int s = 0; s < 24; s += 8) {
                const int delta = int((p >> s) & 0xff) - int((q >> s) & 0xff);
                if (delta > tolerance || delta < -tolerance) {
                    if (d.pixels++ == 0) {
                        char text[96];
                        std::snprintf(text, sizeof text, "first at (%d, %d): %06x against %06x", x, y,
                                      unsigned(p & 0xffffff), unsigned(q & 0xffffff));
                        d.first = text;
                    }
                    break;
                }
            }
        }
    return d;
}

// Compares the area (0, 0)-(w, h) of a frame with <folder>/golden/<name>.tga:
// at most maxPixels pixels may have a channel more than tolerance off. Empty
// when it matches, else why not. With VO_UPDATE_GOLDEN=1 the file is written
// instead.
inline std::string CompareGolden(const std::string& folder, const char* name, const uint32_t* frame, int pitch, int w,
                                 int h, int tolerance = 3, int maxPixels = 0)
{
    const std::string path = folder + "/golden/" + name + ".tga";
    const char* update = std::getenv("VO_UPDATE_GOLDEN");
    if (update && *update && std::strcmp(update, "0") != 0)
        return WriteTga(path, frame, w, h, pitch) ? std::string() : "cannot write " + path;
    std::vector<uint32_t> golden;
    int gw = 0, gh = 0;
    if (!ReadTga(path, golden, &gw, &gh))
        return "cannot read " + path + " (regenerate with VO_UPDATE_GOLDEN=1)";
    if (gw != w || gh != h)
        return "golden size differs";
    const Difference d = Compare(frame, pitch, golden.data(), w, w, h, tolerance);
    return d.pixels > maxPixels ? std::to_string(d.pixels) + " pixels differ; " + d.first : std::string();
}

} // namespace drivertest
