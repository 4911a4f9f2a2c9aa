#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The software rasterizer behind the Glide and Direct3D stand-ins. It knows
// nothing of either API: a caller describes the pipeline once per batch in a
// RasterState, then hands screen-space vertices to DrawTriangle, DrawLine and
// DrawPoint. Colours are ARGB8888 (0xAARRGGBB, bytes B, G, R, A in memory);
// depth is 16 bits per pixel.
namespace pl::raster {

constexpr int kMaxLevels = 13;

// A mip chain of ARGB8888 levels with power-of-two sides, level 0 largest,
// held in the rasterizer's own layout: each row is stored with one texel
// more, a copy of its first, so that a texel's right-hand neighbour (the
// row's first texel for its last) lies next to it in memory and filtering
// loads both at once. Texel (x, y) of a level lies at (y << widthLog2) + y + x.
struct Texture {
    static constexpr int kLiveBounds = 8;
    struct Level {
        size_t offset = 0;   // into texels
        int widthLog2 = 0;
        int heightLog2 = 0;
        // Per footprint bit (kFootprintZero first, then kFootprintClear),
        // where the marks without that bit lie: the least box, in texels
        // x0, y0, x1, y1 inclusive, then the least and greatest x + y and
        // x - y among them; x0 > x1 when every mark has the bit. Samples
        // whose first texel lies outside read only texels with the bit.
        int live[2][kLiveBounds] = {{0, 0, -1, -1, 0, -1, 0, -1}, {0, 0, -1, -1, 0, -1, 0, -1}};
    };
    int levelCount = 0;
    Level level[kMaxLevels];
    std::vector<uint32_t> texels;
    // Per texel, in the texels' layout: which of kFootprintZero and
    // kFootprintClear hold for it, its right-hand neighbour and the two
    // below them (rows wrapping). A bilinear sample whose first texel has the
    // bit reads only such texels, and so does a nearest one.
    std::vector<uint8_t> footprint;
    static constexpr uint8_t kFootprintZero = 1;    // every channel 0
    static constexpr uint8_t kFootprintClear = 2;   // alpha 0
    // Which of a level's live boxes belongs to a footprint bit.
    static constexpr int LiveIndex(uint8_t bit) { return bit == kFootprintZero ? 0 : 1; }
    // Marks (none) after the last level's: a span routine may read a mark
    // with the three after it.
    static constexpr size_t kFootprintSlack = 3;

    // Copies the chain from a base size; every level is half the previous
    // one (no side below 1), level i read from levels[i] row by row. False,
    // and an empty chain, for sides that are not powers of two or larger
    // than 4096, or a level missing.
    bool Set(const uint32_t* const* levels, int count, int width, int height);
    // Level i's first texel; null without one.
    const uint32_t* Texels(int i) const { return i < levelCount ? texels.data() + level[i].offset : nullptr; }
    const uint8_t* Footprints(int i) const { return i < levelCount ? footprint.data() + level[i].offset : nullptr; }
};

// Where pixels go. Either buffer may be null (no colour or no depth).
struct Target {
    uint32_t* colour = nullptr;
    int colourPitch = 0;   // in pixels
    uint16_t* depth = nullptr;
    int depthPitch = 0;    // in pixels
    int width = 0;
    int height = 0;
};

// One screen-space vertex. Positions are in pixels, pixel centres at .5.
// oow is the reciprocal of the view distance (larger is nearer); s and t are
// the texture coordinates multiplied by oow, 1.0 spanning the texture's full
// width or height. Colours run from 0 to 255. z is only used by the Z buffer
// (0 to 1, interpolated linearly on the screen).
struct Vertex {
    float x = 0, y = 0;
    float z = 0;
    float oow = 1;
    float r = 0, g = 0, b = 0, a = 0;
    float s[2] = {0, 0};
    float t[2] = {0, 0};
};

enum class DepthMode : uint8_t {
    Off,      // no depth buffer access
    WBuffer,  // 1/oow stored as a 4.12 float (see EncodeW)
    ZBuffer,  // z x 65535
};

enum class Compare : uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

enum class TexOp : uint8_t {
    None,     // untextured: the texture colour reads as opaque white
    Stage0,   // the stage-0 texel
    Lighten,  // t0 + t1 - t0 t1 per colour channel, alpha of t0
};

enum class ColourSource : uint8_t { Iterated, Constant };

// What reaches blending: colour channels and alpha chosen separately from the
// (iterated or constant) colour c and the texture result t.
enum class ColourOp : uint8_t { Zero, Colour, Texture, Modulate };
enum class AlphaOp : uint8_t { Zero, One, Colour, Texture, Modulate };

enum class Blend : uint8_t {
    Zero, One,
    SrcColour, OneMinusSrcColour,
    SrcAlpha, OneMinusSrcAlpha,
    DstColour, OneMinusDstColour,
    DstAlpha, OneMinusDstAlpha,
};

enum class FogMode : uint8_t { Off, Table };

struct Sampler {
    const Texture* texture = nullptr;
    bool bilinear = false;
    bool mipmap = false;     // nearest level chosen per four pixels
    bool clampS = false;     // otherwise repeat
    bool clampT = false;
    float lodBias = 0;
};

struct RasterState {
    Sampler sampler[2];
    TexOp texOp = TexOp::None;
    ColourSource colourSource = ColourSource::Iterated;
    uint32_t constantColour = 0xffffffff;   // ARGB
    ColourOp colourOp = ColourOp::Colour;
    AlphaOp alphaOp = AlphaOp::Colour;
    Blend srcBlend = Blend::One;
    Blend dstBlend = Blend::Zero;
    DepthMode depthMode = DepthMode::Off;
    Compare depthCompare = Compare::Less;
    bool depthWrite = false;
    bool colourWrite = true;
    FogMode fogMode = FogMode::Off;
    uint32_t fogColour = 0;                 // RGB; alpha ignored
    uint8_t fogTable[64] = {};              // 0 = clear, 255 = all fog
    // Pixels outside [clipX0, clipX1) x [clipY0, clipY1) are never touched;
    // the rectangle is further limited to the target.
    int clipX0 = 0, clipY0 = 0, clipX1 = 1 << 20, clipY1 = 1 << 20;
};

// Equal samplers and states draw the same; a caller that sets the state
// only when it changed compares with these.
inline bool operator==(const Sampler& a, const Sampler& b)
{
    return a.texture == b.texture && a.bilinear == b.bilinear && a.mipmap == b.mipmap && a.clampS == b.clampS &&
           a.clampT == b.clampT && a.lodBias == b.lodBias;
}
inline bool operator!=(const Sampler& a, const Sampler& b) { return !(a == b); }
bool operator==(const RasterState& a, const RasterState& b);
inline bool operator!=(const RasterState& a, const RasterState& b) { return !(a == b); }

// Counters of the work done since the last ResetStats.
struct RasterStats {
    uint64_t pixelsIn = 0;        // pixels covered by primitives
    uint64_t pixelsDepthFail = 0;
    uint64_t pixelsOut = 0;       // pixels that passed the depth test
    uint64_t triangles = 0;

    RasterStats& operator+=(const RasterStats& o)
    {
        pixelsIn += o.pixelsIn;
        pixelsDepthFail += o.pixelsDepthFail;
        pixelsOut += o.pixelsOut;
        triangles += o.triangles;
        return *this;
    }
};

// The instruction sets the pixel routines are built for. Every set draws
// the same picture bit for bit; the best one the processor has is used
// unless another is asked for (SetSimdPath; for a whole program, the
// environment's VO_RASTER_PATH: portable, sse2, avx2 or avx512).
enum class SimdPath : uint8_t { Portable, Sse2, Avx2, Avx512 };
// The build has the set and the processor runs it.
bool SimdPathSupported(SimdPath path);
SimdPath BestSimdPath();
const char* SimdPathName(SimdPath path);
// The set a lower-case name (portable, sse2, avx2 or avx512) stands for, as
// command lines and VO_RASTER_PATH give it; false for any other text.
bool SimdPathFromName(const char* name, SimdPath* out);
// The processor's hardware threads (at least 1).
int MachineThreads();

class RasterCore;
class RasterTiles;
class RasterBounds;
struct SpanContext;

class Rasterizer {
public:
    Rasterizer();
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Drawing threads. With 1 every call draws before it returns. With more,
    // calls are recorded and drawn at Flush by that many threads, each
    // drawing whole screen tiles in the order the calls came: the picture is
    // the same pixel for pixel. 0 takes the machine's threads. Flushes first.
    void SetThreads(int count);
    int GetThreads() const { return threads_; }
    // Draws everything recorded. Whoever reads or changes the target's
    // buffers or the state's textures outside the rasterizer flushes first.
    void Flush();
    // Hands everything recorded to the drawing threads and returns while
    // they draw it, once what was handed over before is drawn: a frame is
    // drawn while the next one is recorded. What it draws with (buffers,
    // textures) must stay as it is until Flush or Finish. With one thread
    // everything is drawn already.
    void Submit();
    // Waits until everything handed over by Submit is drawn; what is
    // recorded since stays recorded.
    void Finish();

    // An unsupported set falls back to the best supported one. Flushes first.
    void SetSimdPath(SimdPath path);
    SimdPath GetSimdPath() const { return path_; }
    // Whether states that have a routine of their own (light-map layers)
    // are drawn by it (the default) or by the general one, which draws the
    // same pixels: for comparing and timing the two. Flushes first.
    void SetDedicatedSpans(bool on);
    bool GetDedicatedSpans() const { return dedicated_; }

    // Flushes first. The buffers must stay valid while the rasterizer may
    // draw into them: until the next SetTarget, or its end (which draws what
    // is still recorded). The depth buffer is assumed changed: call again
    // (or DepthChanged) whenever it was written outside the rasterizer.
    void SetTarget(const Target& target);
    const Target& GetTarget() const { return target_; }
    // Where colour goes from now on, for a target whose buffers take turns
    // (a flip): the depth buffer, the sizes and the pitch stay, and so do
    // the depth bounds. What was recorded before goes on drawing into the
    // buffer it was recorded for; nothing waits. A target without colour
    // (or a null buffer) takes SetTarget.
    void SetColourBuffer(uint32_t* colour);
    void DepthChanged();

    // Takes a copy of the state; the span routine is chosen here, once per
    // state change, not per triangle. The samplers' textures are used by
    // pointer: they must stay valid until the next SetState, and until the
    // next Flush when threads draw.
    void SetState(const RasterState& state);
    const RasterState& GetState() const { return state_; }

    // Shared edges are drawn once: a pixel belongs to a triangle when its
    // centre lies inside, or on a top or left edge. No culling.
    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // One pixel wide, the last pixel left out so that strips and loops touch
    // every pixel once.
    void DrawLine(const Vertex& a, const Vertex& b);
    void DrawPoint(const Vertex& v);

    // Fill [x0, x1) x [y0, y1), cut to the clip rectangle and the target;
    // no other state applies.
    void ClearColour(uint32_t argb, int x0, int y0, int x1, int y1);
    void ClearDepth(uint16_t value, int x0, int y0, int x1, int y1);

    // Flushes first: everything recorded since the last reset is counted.
    const RasterStats& GetStats();
    void ResetStats();
    // Never waits: the counts of the work known to be drawn, which is
    // everything handed over before the latest Submit (it waited for that)
    // and everything before the latest Flush. A frame handed over by one
    // Submit is counted by the next, with one thread too although that has
    // drawn it already, so that the counts do not depend on the threads nor
    // on when a Finish came.
    const RasterStats& DrawnStats() const { return stats_; }
    // Zeroes those counts without waiting: work still being drawn, or drawn
    // but not counted yet, is counted from zero.
    void ResetDrawnStats() { stats_ = RasterStats(); }

private:
    void Prepare();
    void UpdateClip();

    Target target_;
    RasterState state_;
    std::unique_ptr<SpanContext> context_;   // worked out from state_ and target_
    unsigned planeGroups_ = 0;   // the attribute planes the state reads
    RasterStats stats_;      // of the work known to be drawn (DrawnStats)
    RasterStats recorded_;   // triangles recorded since the latest Submit
    // Of the work the latest Submit handed over that the tiles do not count:
    // its triangles and, with one thread, its pixels.
    RasterStats handed_;
    int clip_[4] = {0, 0, 0, 0};
    SimdPath path_;
    bool dedicated_ = true;
    int threads_ = 1;
    std::unique_ptr<RasterBounds> bounds_;
    std::unique_ptr<RasterCore> core_;     // draws at once (one thread)
    std::unique_ptr<RasterTiles> tiles_;   // records and draws in tiles (several)
};

// 1/oow as stored in a W buffer: a 4-bit exponent over a 12-bit mantissa,
// 2^e x (1 + m / 4096); below 1 stores 0, beyond the range (and oow <= 0)
// stores 0xFFFF.
uint16_t EncodeW(float oow);
float DecodeW(uint16_t stored);
// The distance at which fog-table entry i applies: entries are spaced four
// per power of two, 2^(i / 4) x (1 + (i % 4) / 4).
float FogTableDistance(int i);

} // namespace pl::raster
