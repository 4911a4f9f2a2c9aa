// Measures the software rasterizer on a scene like the game's: bilinear,
// mip-mapped, depth-tested Gouraud triangles of mixed sizes with an overdraw
// of three. Prints Mpixels per second and the frame time per resolution.
//
// Usage: raster_bench [triangles] [frames]
#include "platform/raster/Raster.h"
#include "platform/sys/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <vector>

using namespace pl::raster;

namespace {

struct MipTexture {
    std::vector<uint32_t> data[9];
    const uint32_t* ptr[9];
    Texture tex;

    MipTexture()
    {
        for (int l = 0; l < 9; ++l) {
            const int side = 256 >> l;
            data[l].resize(size_t(side) * side);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const int check = ((x >> (4 - std::min(l, 4))) ^ (y >> (4 - std::min(l, 4)))) & 1;
                    data[l][size_t(y) * side + x] = check ? 0xffe0c080u : 0xff304060u;
                }
            ptr[l] = data[l].data();
        }
        tex.Set(ptr, 9, 256, 256);
    }
};

float Frand() { return float(pl::Rand()) / 32767.0f; }

// Triangles whose areas follow a mix of small, medium and large, scaled so
// that together they cover the screen three times.
std::vector<Vertex> MakeScene(int width, int height, int count)
{
    std::vector<float> sizes(static_cast<size_t>(count));
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const float r = Frand();
        const float s = r < 0.6f ? 2 + 10 * Frand() : (r < 0.95f ? 10 + 40 * Frand() : 40 + 200 * Frand());
        sizes[size_t(i)] = s;
        total += 0.5 * s * s;
    }
    const double scale = std::sqrt(3.0 * width * height / total);
    std::vector<Vertex> v;
    v.reserve(size_t(count) * 3);
    for (int i = 0; i < count; ++i) {
        const float s = float(sizes[size_t(i)] * scale);
        const float x = Frand() * float(width - 1), y = Frand() * float(height - 1);
        const float oow = 1.0f / (2 + Frand() * 200);
        const float angle = Frand() * 6.2831853f;
        const float du[3] = {0, 1, 0}, dv[3] = {0, 0, 1};
        const float ex[3] = {0, std::cos(angle) * s, -std::sin(angle) * s};
        const float ey[3] = {0, std::sin(angle) * s, std::cos(angle) * s};
        for (int k = 0; k < 3; ++k) {
            Vertex p;
            p.x = std::clamp(x + ex[k], 0.0f, float(width));
            p.y = std::clamp(y + ey[k], 0.0f, float(height));
            p.oow = oow * (1.0f + 0.3f * float(k) * Frand());
            p.s[0] = du[k] * s / 64.0f * p.oow;
            p.t[0] = dv[k] * s / 64.0f * p.oow;
            p.r = 255 * Frand();
            p.g = 255 * Frand();
            p.b = 255;
            p.a = 255;
            v.push_back(p);
        }
    }
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    const int triangles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    MipTexture tex;
    const int sizes[2][2] = {{640, 480}, {1024, 768}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<uint32_t> colour(size_t(w) * h);
        std::vector<uint16_t> depth(size_t(w) * h);
        Rasterizer r;
        Target t;
        t.colour = colour.data();
        t.colourPitch = w;
        t.depth = depth.data();
        t.depthPitch = w;
        t.width = w;
        t.height = h;
        r.SetTarget(t);
        RasterState s;
        s.texOp = TexOp::Stage0;
        s.sampler[0].texture = &tex.tex;
        s.sampler[0].bilinear = true;
        s.sampler[0].mipmap = true;
        s.colourOp = ColourOp::Modulate;
        s.alphaOp = AlphaOp::Zero;
        s.depthMode = DepthMode::WBuffer;
        s.depthCompare = Compare::Less;
        s.depthWrite = true;
        r.SetState(s);
        const std::vector<Vertex> scene = MakeScene(w, h, triangles);
        double best = 1e30;
        uint64_t pixels = 0, written = 0;
        for (int f = 0; f < frames; ++f) {
            r.ResetStats();
            const auto t0 = std::chrono::steady_clock::now();
            r.ClearColour(0, 0, 0, w, h);
            r.ClearDepth(0xffff, 0, 0, w, h);
            for (size_t i = 0; i + 2 < scene.size(); i += 3)
                r.DrawTriangle(scene[i], scene[i + 1], scene[i + 2]);
            const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (dt < best) {
                best = dt;
                pixels = r.GetStats().pixelsIn;
                written = r.GetStats().pixelsOut;
            }
        }
        std::printf("%4dx%-4d %6d triangles  overdraw %.2f  %7.1f Mpixel/s  frame %.2f ms  (%.0f%% written)\n", w, h,
                    triangles, double(pixels) / (double(w) * h), double(pixels) / best / 1e6, best * 1e3,
                    100.0 * double(written) / double(std::max<uint64_t>(pixels, 1)));
    }
    return 0;
}
