#include "GlideTestUtil.h"

#include "ek/render/GtFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

bool MemTexture::Make(int w, int h, GT_FMT format, const std::vector<uint32_t>& argb, int mips)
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

bool MemTexture::MakeLevels(int w, int h, GT_FMT format, const std::vector<uint32_t>& levelColors)
{
    std::vector<uint32_t> base(size_t(w) * size_t(h), levelColors[0]);
    const int mips = int(levelColors.size());
    if (!Make(w, h, GT_FMT_ARGB8888, base, mips))
        return false;
    for (int l = 0; l < mips; ++l) {
        uint32_t* p = reinterpret_cast<uint32_t*>(GetImagePtr(l));
        const size_t n = size_t(GetWidth(l)) * size_t(GetHeight(l));
        for (size_t i = 0; i < n; ++i)
            p[i] = levelColors[size_t(l)];
    }
    return format == GT_FMT_ARGB8888 || Convert(format, true);
}

HeadlessScope::HeadlessScope()
{
    pl::Window::SetHeadless(true);
    pl::glide::ResetBoards();
}

HeadlessScope::~HeadlessScope()
{
    pl::glide::ResetBoards();
    pl::Window::SetHeadless(false);
}

GtVertex MakeVertex(float x, float y, float r, float g, float b, float a, float w)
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

void SetTex(GtVertex& v, float u, float t, int set)
{
    GtTexCoord c{u, t, u * v.w, t * v.w};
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

bool WriteTga(const std::string& path, const uint32_t* argb, int w, int h, int pitch)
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

bool ReadTga(const std::string& path, std::vector<uint32_t>& argb, int* w, int* h)
{
    std::ifstream f(path, std::ios::binary);
    uint8_t header[18];
    if (!f.read(reinterpret_cast<char*>(header), 18) || header[2] != 2 || header[16] != 24 || header[0] != 0)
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

std::string CompareGolden(const char* name, const uint32_t* frame, int pitch, int w, int h, int tolerance)
{
    const std::string path = std::string(VO_TEST_SOURCE_DIR) + "/golden/" + name + ".tga";
    const char* update = std::getenv("VO_UPDATE_GOLDEN");
    if (update && *update && std::strcmp(update, "0") != 0)
        return WriteTga(path, frame, w, h, pitch) ? std::string() : "cannot write " + path;
    std::vector<uint32_t> golden;
    int gw = 0, gh = 0;
    if (!ReadTga(path, golden, &gw, &gh))
        return "cannot read " + path + " (regenerate with VO_UPDATE_GOLDEN=1)";
    if (gw != w || gh != h)
        return "golden size differs";
    int bad = 0;
    char first[128] = "";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = frame[size_t(y) * size_t(pitch) + size_t(x)], b = golden[size_t(y) * size_t(w) + size_t(x)];
            for (int s = 0; s < 24; s += 8) {
                const int d = int((a >> s) & 0xff) - int((b >> s) & 0xff);
                if (d > tolerance || d < -tolerance) {
                    if (bad++ == 0)
                        std::snprintf(first, sizeof first, "first at (%d, %d): %06x, golden %06x", x, y,
                                      unsigned(a & 0xffffff), unsigned(b & 0xffffff));
                    break;
                }
            }
        }
    if (bad == 0)
        return std::string();
    return std::to_string(bad) + " pixels differ; " + first;
}
