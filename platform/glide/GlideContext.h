#pragma once

// Internal to the Glide stand-in: the one context and its helpers.
#include "platform/glide/Glide.h"
#include "platform/raster/Raster.h"

#include <map>
#include <vector>

namespace pl::glide {

// A texture of a unit's memory decoded to ARGB8888 for the rasterizer,
// keyed by its address; dropped when a download overlaps it.
struct Decoded {
    int smallLod = 0, largeLod = 0, aspect = 0, format = 0;
    uint32_t bytes = 0;
    uint32_t palette[256];   // the palette it was decoded with (palette formats)
    // The palette entries its texels use (bit i of word i / 64): a palette
    // that differs only elsewhere (a shorter one loaded over a longer)
    // decodes it the same.
    uint64_t paletteUsed[4] = {};
    // The unit's palette version it was last found to agree with: until the
    // palette changes again its entries need no comparing.
    uint64_t paletteAgreed = 0;
    raster::Texture texture; // holds its own copy of the texels
};

struct Tmu {
    std::vector<uint8_t> memory;
    std::map<uint32_t, Decoded> decoded;
    bool sourceSet = false;
    uint32_t sourceAddress = 0;
    TexInfo source;
    uint32_t palette[256] = {};
    // Counts the palette's changes: a decoded copy that agreed with one
    // version agrees with it while the count stays.
    uint64_t paletteVersion = 0;
    // The alpha half of the unit's combine is not kept: the texel's own
    // alpha is what the rasterizer takes.
    int rgbFunction = FnLocal, rgbFactor = FactorZero;
    bool rgbInvert = false;
    int clampS = TexWrap, clampT = TexWrap;
    int minFilter = FilterPoint, magFilter = FilterPoint;
    int mipMode = MipMapDisable;
    float lodBias = 0;
    int downloads = 0;
};

struct Context {
    HwConfig boards;
    bool boardsSet = false;
    bool failNextOpen = false;
    int rasterThreads = 0;
    int forcedWidth = 0, forcedHeight = 0;
    bool initialised = false;
    int selected = 0;

    // Window and buffers.
    bool open = false;
    pl::Window* window = nullptr;
    int savedWidth = 0, savedHeight = 0;
    bool savedFullscreen = false;
    bool changedWindow = false;
    int width = 0, height = 0;
    int colourFormat = ColourArgb;
    std::vector<uint32_t> colour[2];
    int front = 0;
    int renderBuffer = BufferBack;
    std::vector<uint16_t> depth;
    std::vector<uint16_t> lfbCopy;

    // Pixel pipeline.
    int colourFunction = FnLocal, colourFactor = FactorZero, colourLocal = LocalIterated,
        colourOther = OtherConstant;
    bool colourInvert = false;
    int alphaFunction = FnLocal, alphaFactor = FactorZero, alphaLocal = LocalIterated, alphaOther = OtherConstant;
    bool alphaInvert = false;
    int srcBlend = BlendOne, dstBlend = BlendZero;   // one blend for colour and alpha
    uint32_t constant = 0;   // ARGB
    int depthMode = DepthDisable;
    int depthFunction = CmpLess;
    bool depthMask = false;
    bool rgbMask = true;
    int fogMode = FogDisable;
    uint32_t fogColour = 0;   // ARGB
    uint8_t fogTable[64] = {};
    Tmu tmu[kMaxTmus];
    int tmuCount = 0;
    // Decoded copies taken out of their units while primitives recorded
    // with them may still wait to be drawn: kept until Flush, or handed over
    // with the frame at a swap and kept until it is drawn. Before the
    // rasterizer, which draws what it still holds as it goes.
    std::vector<std::map<uint32_t, Decoded>::node_type> retired;
    std::vector<std::map<uint32_t, Decoded>::node_type> retiredDrawing;

    raster::Rasterizer rasterizer;
    float coordScale[2][2] = {{1, 1}, {1, 1}};   // per stage: s and t to normalised coordinates
    bool dirty = true;
    uint32_t warned = 0;   // unsupported settings already reported

    static Context& Get();
    const BoardConfig& Board() const { return boards.board[selected]; }
    // A colour value in the window's layout to ARGB.
    uint32_t ToArgb(uint32_t value) const;
    void ResetState();
    void BindTarget();
    // Draws what the rasterizer recorded and forgets its texture pointers,
    // before decoded copies go.
    void DropTextures();
    // Draws what the rasterizer recorded; retired copies go then, and the
    // frame handed to the window is shown.
    void Flush();
    // Hands the frame to the drawing threads at a swap; the copies retired
    // with the frame before go.
    void Submit();
    // Submit calls so far: each returns once everything handed over before
    // the one before it is drawn.
    uint64_t submits = 0;
    // Takes a decoded copy out of its unit without waiting for the
    // primitives that sample it to be drawn.
    void Retire(Tmu& t, std::map<uint32_t, Decoded>::iterator it);
    void Warn(uint32_t bit, const char* what);
};

// Texel size and level sizes of a texture description; false for shapes
// and formats the stand-in does not know.
bool LevelSize(int lod, int aspect, int* width, int* height);
bool TextureBytes(const TexInfo& info, uint32_t* bytes);
// The texture a unit's source resolves to, decoded on first use; null when
// the unit has no usable source.
const Decoded* ResolveSource(Context& c, int tmu);

} // namespace pl::glide
