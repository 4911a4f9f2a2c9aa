// Measures the software rasterizer on a scene like the game's: bilinear,
// mip-mapped, W-buffered, Gouraud-modulated triangles of mixed sizes with an
// overdraw of three, drawn in random order. Prints Mpixels per second and
// the frame time per resolution, on one thread (the thread's own CPU time:
// other work on the machine does not count) and on all threads (wall time,
// the frame drawn in tiles), the best of the frames each, with the
// processor time that frame took on all threads together.
//
// Then the effects' case: soft round smoke and fire sprites (bilinear,
// alpha-blended, depth-tested without depth writes, their corners clear)
// piled six deep over a 640 x 480 room whose near wall hides a third of
// them, next to the effects' goal for a whole frame.
//
// Then light-map layers: the scene drawn again over itself as the game
// draws a surface's light map (bilinear, colour times texture, added over
// the target, depth tested greater-or-equal without writes), by the
// layers' own span routine and by the general one; only the layers' pass
// is timed.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"

#include "platform/raster/Raster.h"
#include "platform/sys/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace pl::raster;

namespace {

const char kUsage[] =
    "usage: raster_bench [--triangles N] [--frames N] [--threads N] [--simd NAME]\n"
    "\n"
    "Times the software rasterizer: N textured, depth-tested triangles a frame\n"
    "at 640 x 480 and 1024 x 768, on one thread and on several; the best frame\n"
    "counts. Then blended sprites six deep at 640 x 480, as the effects draw\n"
    "them, next to the effects' goal for a whole frame. Then light-map layers\n"
    "over the scene at 1024 x 768, by their own span routine and by the general\n"
    "one, the layers' pass alone timed.\n"
    "  --triangles N   triangles a frame, 1 to 10000000 (default 20000)\n"
    "  --frames N      frames at each size, 1 to 100000 (default 10)\n"
    "  --threads N     threads of the second measurement, 1 to 1024 (default: the machine's)\n"
    "  --simd NAME     portable, sse2, avx2 or avx512 (default: the best the processor has)\n"
    "  -h, --help      this text\n"
    "Exit status: 0 done, 2 bad command line.\n";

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

// A puff of smoke: a soft disc whose alpha falls to nothing at its rim,
// clear beyond it (a quarter of the square), with a little grain.
struct PuffTexture {
    std::vector<uint32_t> data[7];
    const uint32_t* ptr[7];
    Texture tex;

    PuffTexture()
    {
        for (int l = 0; l < 7; ++l) {
            const int side = 64 >> l;
            data[l].resize(size_t(side) * side);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const float dx = (float(x) + 0.5f) / float(side) - 0.5f, dy = (float(y) + 0.5f) / float(side) - 0.5f;
                    const float r = 2.0f * std::sqrt(dx * dx + dy * dy);
                    const int a = r >= 1.0f ? 0 : int(200.0f * (1.0f - r) * (1.0f - r)) + ((x * 7 + y * 13) & 15);
                    const uint32_t grey = uint32_t(150 + ((x * 5 + y * 3) & 31));
                    data[l][size_t(y) * side + x] = uint32_t(a) << 24 | grey << 16 | grey << 8 | grey;
                }
            ptr[l] = data[l].data();
        }
        tex.Set(ptr, 7, 64, 64);
    }
};

// A light map: soft pools of light, some of them coloured, over black,
// sixteen texels to the side.
struct LightTexture {
    std::vector<uint32_t> data[5];
    const uint32_t* ptr[5];
    Texture tex;

    LightTexture()
    {
        for (int l = 0; l < 5; ++l) {
            const int side = 16 >> l;
            data[l].resize(size_t(side) * side);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const float u = (float(x) + 0.5f) / float(side), v = (float(y) + 0.5f) / float(side);
                    const float a = std::max(0.0f, 1.0f - 3.0f * std::hypot(u - 0.3f, v - 0.35f));
                    const float b = std::max(0.0f, 1.0f - 4.0f * std::hypot(u - 0.75f, v - 0.7f));
                    const auto channel = [](float x) { return uint32_t(std::min(255.0f, 255.0f * x)); };
                    data[l][size_t(y) * side + x] =
                        0xff000000u | channel(a + b) << 16 | channel(a + 0.6f * b) << 8 | channel(a + 0.2f * b);
                }
            ptr[l] = data[l].data();
        }
        tex.Set(ptr, 5, 16, 16);
    }
};

float Frand() { return float(pl::Rand()) / 32767.0f; }

double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// All threads of the process together.
double ProcessSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A scene like a game's: objects made of grids of adjacent triangles, their
// cells small, medium or large, scaled so that together they cover the
// screen three times, at random depths and drawn in random order.
std::vector<Vertex> MakeScene(int width, int height, int count)
{
    struct Object {
        int gx, gy;
        float cell;
    };
    std::vector<Object> objects;
    double area = 0;
    for (int triangles = 0; triangles < count;) {
        Object o;
        o.gx = 2 + pl::Rand() % 9;
        o.gy = 2 + pl::Rand() % 9;
        const float r = Frand();
        o.cell = r < 0.5f ? 3 + 5 * Frand() : (r < 0.85f ? 8 + 16 * Frand() : 24 + 56 * Frand());
        objects.push_back(o);
        triangles += 2 * o.gx * o.gy;
        area += double(o.gx) * o.gy * o.cell * o.cell;
    }
    const float scale = float(std::sqrt(3.0 * width * height / area));
    std::vector<Vertex> v;
    v.reserve(size_t(count) * 3 + 200);
    for (const Object& o : objects) {
        const float cell = o.cell * scale;
        const float w = cell * float(o.gx), h = cell * float(o.gy);
        const float x0 = Frand() * std::max(1.0f, float(width) - w), y0 = Frand() * std::max(1.0f, float(height) - h);
        const float oow0 = 1.0f / (2 + Frand() * 200), slope = 0.3f * (Frand() - 0.5f) / float(o.gy);
        auto corner = [&](int i, int j) {
            Vertex p;
            p.x = std::clamp(x0 + cell * float(i), 0.0f, float(width));
            p.y = std::clamp(y0 + cell * float(j), 0.0f, float(height));
            p.oow = oow0 * (1.0f + slope * float(j));
            p.z = std::min(1.0f, 2.0f * p.oow);   // nearer is greater, for the layers' test
            p.s[0] = float(i) * 0.5f * p.oow;
            p.t[0] = float(j) * 0.5f * p.oow;
            p.r = 128 + 127 * float(i) / float(o.gx);
            p.g = 128 + 127 * float(j) / float(o.gy);
            p.b = 255;
            p.a = 255;
            return p;
        };
        for (int j = 0; j < o.gy; ++j)
            for (int i = 0; i < o.gx; ++i) {
                const Vertex a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
                v.push_back(a);
                v.push_back(b);
                v.push_back(c);
                v.push_back(a);
                v.push_back(c);
                v.push_back(d);
            }
    }
    return v;
}

// Sprites, two triangles each, of 16 to 160 pixels across, scattered over
// the screen until they cover it six times, behind a near wall.
std::vector<Vertex> MakeSprites(int width, int height)
{
    std::vector<Vertex> v;
    double area = 0;
    while (area < 6.0 * width * height) {
        const float size = 16.0f + 144.0f * Frand();
        const float x0 = Frand() * (float(width) - size), y0 = Frand() * (float(height) - size);
        const float oow = 1.0f / (20.0f + 60.0f * Frand());
        auto corner = [&](float i, float j) {
            Vertex p;
            p.x = x0 + size * i;
            p.y = y0 + size * j;
            p.oow = oow;
            p.s[0] = i * oow;
            p.t[0] = j * oow;
            p.r = p.g = p.b = 255;
            p.a = 160 + 95 * Frand();
            return p;
        };
        const Vertex a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
        for (const Vertex& p : {a, b, c, a, c, d})
            v.push_back(p);
        area += double(size) * size;
    }
    return v;
}

struct Result {
    double seconds = 1e30;   // the best frame
    double cpu = 0;          // its processor time, all threads together
    uint64_t pixels = 0, written = 0;
};

// What a frame draws: an opaque scene, a near wall and sprites over it, or
// the scene and its light-map layers, by their own routine or the general
// one (only the layers timed).
enum class Case { Scene, Sprites, Layers, LayersGeneral };

// Draws the scene frames times on this many threads; one thread is timed by
// its own CPU time, several by the wall clock.
Result Measure(Case what, const std::vector<Vertex>& scene, const Texture& tex, int w, int h, int threads,
               SimdPath path, int frames)
{
    const bool layers = what == Case::Layers || what == Case::LayersGeneral;
    static const LightTexture light;
    std::vector<uint32_t> colour(size_t(w) * h);
    std::vector<uint16_t> depth(size_t(w) * h);
    Rasterizer r;
    r.SetSimdPath(path);
    r.SetThreads(threads);
    r.SetDedicatedSpans(what != Case::LayersGeneral);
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
    s.sampler[0].texture = &tex;
    s.sampler[0].bilinear = true;
    s.sampler[0].mipmap = true;
    s.colourOp = ColourOp::Modulate;
    s.alphaOp = AlphaOp::Zero;
    s.depthMode = DepthMode::WBuffer;
    s.depthCompare = Compare::Less;
    s.depthWrite = true;
    RasterState wall;
    wall.depthMode = DepthMode::WBuffer;
    wall.depthWrite = true;
    if (what == Case::Sprites) {
        s.sampler[0].clampS = s.sampler[0].clampT = true;
        s.alphaOp = AlphaOp::Modulate;
        s.srcBlend = Blend::SrcAlpha;
        s.dstBlend = Blend::OneMinusSrcAlpha;
        s.depthWrite = false;
    }
    RasterState layer = s;
    if (layers) {
        s.depthMode = DepthMode::ZBuffer;
        s.depthCompare = Compare::GreaterEqual;
        layer = s;
        layer.sampler[0].texture = &light.tex;
        layer.alphaOp = AlphaOp::Modulate;
        layer.srcBlend = Blend::OneMinusDstColour;
        layer.dstBlend = Blend::One;
        layer.depthWrite = false;
    }
    // The near wall: the left third of the screen.
    Vertex wv[4];
    for (int i = 0; i < 4; ++i) {
        wv[i].x = (i == 1 || i == 2) ? float(w) / 3 : 0.0f;
        wv[i].y = i >= 2 ? float(h) : 0.0f;
        wv[i].oow = 0.5f;
        wv[i].r = wv[i].g = wv[i].b = 90;
        wv[i].a = 255;
    }
    Result best;
    for (int f = 0; f < frames; ++f) {
        r.ResetStats();
        double t0 = threads == 1 ? ThreadSeconds() : WallSeconds(), c0 = ProcessSeconds();
        r.ClearColour(0, 0, 0, w, h);
        r.ClearDepth(layers ? 0 : 0xffff, 0, 0, w, h);
        if (what == Case::Sprites) {
            r.SetState(wall);
            r.DrawTriangle(wv[0], wv[1], wv[2]);
            r.DrawTriangle(wv[0], wv[2], wv[3]);
        }
        r.SetState(s);
        for (size_t i = 0; i + 2 < scene.size(); i += 3)
            r.DrawTriangle(scene[i], scene[i + 1], scene[i + 2]);
        if (layers) {
            // The base drawn, the layers' pass alone counts.
            r.Flush();
            r.ResetStats();
            t0 = threads == 1 ? ThreadSeconds() : WallSeconds();
            c0 = ProcessSeconds();
            r.SetState(layer);
            for (size_t i = 0; i + 2 < scene.size(); i += 3)
                r.DrawTriangle(scene[i], scene[i + 1], scene[i + 2]);
        }
        r.Flush();
        const double dt = (threads == 1 ? ThreadSeconds() : WallSeconds()) - t0, dc = ProcessSeconds() - c0;
        if (dt < best.seconds) {
            best.seconds = dt;
            best.cpu = threads == 1 ? dt : dc;
            best.pixels = r.GetStats().pixelsIn;
            best.written = r.GetStats().pixelsOut;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    int triangles = 20000, frames = 10, threads = MachineThreads();
    SimdPath path = BestSimdPath();
    cli::CommandLine cl(argc, argv, "raster_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--triangles"))
            cl.Int(&triangles, 1, 10000000);
        else if (cl.Is("--frames"))
            cl.Int(&frames, 1, 100000);
        else if (cl.Is("--threads"))
            cl.Int(&threads, 1, 1024);
        else if (cl.Is("--simd")) {
            std::string name;
            if (!cl.Text(&name))
                continue;
            if (!SimdPathFromName(name.c_str(), &path))
                cl.Fail("--simd takes portable, sse2, avx2 or avx512, not '" + name + "'");
            else if (!SimdPathSupported(path))
                cl.Fail(std::string("this build or processor has no ") + SimdPathName(path) + " span routines");
        } else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    MipTexture tex;
    std::printf("%d triangles a frame, best of %d frames, %s span routines, %d hardware threads\n", triangles, frames,
                SimdPathName(path), MachineThreads());
    std::printf("%-9s %7s %8s %10s %9s %9s %8s %8s\n", "size", "threads", "overdraw", "Mpixel/s", "ms/frame", "cpu ms",
                "written", "speed-up");
    // One table row: a case at a size on one thread and on several.
    const auto rows = [&](Case what, const std::vector<Vertex>& scene, const Texture& tex, int w, int h,
                          const char* goal) {
        double one = 0;
        for (int n : {1, threads}) {
            if (n == 1 && one > 0)
                continue;
            const Result r = Measure(what, scene, tex, w, h, n, path, frames);
            const double mps = double(r.pixels) / r.seconds / 1e6;
            if (n == 1)
                one = mps;
            char speedUp[32] = "";
            if (n > 1 && one > 0)
                std::snprintf(speedUp, sizeof speedUp, "%.2fx", mps / one);
            std::printf("%4dx%-4d %7d %8.2f %10.1f %9.2f %9.2f %7.0f%% %8s  %s\n", w, h, n,
                        double(r.pixels) / (double(w) * h), mps, r.seconds * 1e3, r.cpu * 1e3,
                        100.0 * double(r.written) / double(std::max<uint64_t>(r.pixels, 1)), speedUp,
                        n == 1 ? goal : "");
        }
    };
    const int sizes[2][2] = {{640, 480}, {1024, 768}};
    for (const auto& size : sizes)
        rows(Case::Scene, MakeScene(size[0], size[1], triangles), tex.tex, size[0], size[1], "");
    PuffTexture puff;
    std::printf("blended sprites (bilinear, alpha-blended, depth-tested, no depth writes), one frame's fill:\n");
    rows(Case::Sprites, MakeSprites(640, 480), puff.tex, 640, 480, "(goal: the effects' whole frame < 4 ms)");
    const std::vector<Vertex> lit = MakeScene(1024, 768, triangles);
    std::printf("light-map layers over the scene (bilinear, added, depth-tested, no depth writes), their pass alone:\n");
    rows(Case::Layers, lit, tex.tex, 1024, 768, "(their own routine)");
    rows(Case::LayersGeneral, lit, tex.tex, 1024, 768, "(the general routine)");
    return 0;
}
