#pragma once

// Helpers every render-driver test uses: textures made in memory,
// screen-space vertices, and golden images kept as 24-bit TGA files compared
// channel by channel. Header-only, shared by the driver test programs.
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/image/GtTga.h"
#include "ek/render/device/GtVertex.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Golden images go through the engine's own TGA reader and writer.
inline bool WriteTga(const std::string& path, const uint32_t* argb, int w, int h, int pitch)
{
    GtTga picture;
    if (!picture.Create(w, h, GT_FMT_ARGB8888))
        return false;
    auto* out = reinterpret_cast<uint32_t*>(picture.GetImagePtr(0));
    for (int y = 0; y < h; ++y)
        std::memcpy(out + size_t(y) * size_t(w), argb + size_t(y) * size_t(pitch), size_t(w) * 4);
    // Without alpha: the file stays 24-bit.
    return picture.Convert(GT_FMT_BGR888, true) && picture.Save(path.c_str());
}

inline bool ReadTga(const std::string& path, std::vector<uint32_t>& argb, int* w, int* h)
{
    GtTga picture;
    if (!picture.Load(path.c_str()) || !picture.Convert(GT_FMT_ARGB8888, true))
        return false;
    *w = picture.GetWidth(0);
    *h = picture.GetHeight(0);
    const auto* p = reinterpret_cast<const uint32_t*>(picture.GetImagePtr(0));
    argb.assign(p, p + size_t(*w) * size_t(*h));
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
