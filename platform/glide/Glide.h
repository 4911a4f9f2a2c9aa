#pragma once

#include <cstdint>

namespace pl {
class Window;
}

// Our stand-in for the 3dfx Glide 2 calls the Glide render driver makes:
// board queries, window open and close, combine, blend, depth (W) and fog
// state, texture memory per texture unit with download and source
// selection, linear frame-buffer reads, buffer clear and swap, points,
// lines and triangles, and performance counters. It draws through the
// software rasterizer into its own colour and depth buffers and presents
// the front buffer in the pl::Window it was opened on.
//
// Like the library it stands in for there is one global context; it lives in
// the Platform library so that the driver module and its tests share it.
// Numbers the driver passes (resolutions, combine functions, factors) keep
// the values the driver was written against.
namespace pl::glide {

constexpr int kMaxBoards = 4;
constexpr int kMaxTmus = 3;

// Board kinds reported by the hardware query.
enum BoardType : int { BoardVoodoo = 0, BoardSst96 = 1, BoardAt3d = 2, BoardVoodooBanshee = 3 };

struct TmuConfig {
    int revision = 1;
    int ramMB = 4;
};

struct BoardConfig {
    int type = BoardVoodoo;
    int fbiRevision = 2;
    int frameBufferMB = 4;
    int tmuCount = 2;
    TmuConfig tmu[kMaxTmus];
};

struct HwConfig {
    int boardCount = 0;
    BoardConfig board[kMaxBoards];
};

// Screen resolutions (grSstWinOpen).
enum Resolution : int { Res512x384 = 3, Res640x480 = 7, Res800x600 = 8, Res1024x768 = 12, ResNone = 255 };
// Colour value layouts, from the top byte down.
enum ColourFormat : int { ColourArgb = 0, ColourAbgr = 1, ColourRgba = 2, ColourBgra = 3 };
enum Origin : int { OriginUpperLeft = 0, OriginLowerLeft = 1 };
enum Buffer : int { BufferFront = 0, BufferBack = 1, BufferAux = 2 };

enum DepthBufferMode : int { DepthDisable = 0, DepthZBuffer = 1, DepthWBuffer = 2 };
// Compare functions of the depth test.
enum CompareFn : int {
    CmpNever = 0, CmpLess = 1, CmpEqual = 2, CmpLessEqual = 3,
    CmpGreater = 4, CmpNotEqual = 5, CmpGreaterEqual = 6, CmpAlways = 7,
};

// Combine functions (colour, alpha and texture combine units).
enum CombineFunction : int {
    FnZero = 0, FnLocal = 1, FnLocalAlpha = 2, FnScaleOther = 3, FnScaleOtherAddLocal = 4,
    FnScaleOtherAddLocalAlpha = 5, FnScaleOtherMinusLocal = 6,
};
// Combine factors.
enum CombineFactor : int {
    FactorZero = 0, FactorLocal = 1, FactorOtherAlpha = 2, FactorLocalAlpha = 3, FactorTextureAlpha = 4,
    FactorOne = 8, FactorOneMinusLocal = 9, FactorOneMinusOtherAlpha = 10, FactorOneMinusLocalAlpha = 11,
};
// The local and other inputs of the colour and alpha combine units.
enum CombineLocal : int { LocalIterated = 0, LocalConstant = 1 };
enum CombineOther : int { OtherIterated = 0, OtherTexture = 1, OtherConstant = 2 };

// Blend factors; the destination colour and the source colour are told apart.
enum BlendFactor : int {
    BlendZero = 0, BlendOne, BlendSrcAlpha, BlendOneMinusSrcAlpha, BlendSrcColour, BlendOneMinusSrcColour,
    BlendDstColour, BlendOneMinusDstColour, BlendDstAlpha, BlendOneMinusDstAlpha,
};

enum FogMode : int { FogDisable = 0, FogWithTable = 2 };
enum ChromakeyMode : int { ChromakeyDisable = 0, ChromakeyEnable = 1 };
enum DitherMode : int { DitherDisable = 0, Dither2x2 = 1, Dither4x4 = 2 };

// Texture units.
enum TexClamp : int { TexWrap = 0, TexClampToEdge = 1 };
enum TexFilter : int { FilterPoint = 0, FilterBilinear = 1 };
enum MipMapMode : int { MipMapDisable = 0, MipMapNearest = 1, MipMapNearestDither = 2 };
enum MipMapLevelMask : int { MipMapLevelsEven = 1, MipMapLevelsOdd = 2, MipMapLevelsBoth = 3 };
// Level of detail: 0 is a 256 texel side, 8 a single texel.
enum Lod : int { Lod256 = 0, Lod128, Lod64, Lod32, Lod16, Lod8, Lod4, Lod2, Lod1 };
// Aspect ratios, width : height.
enum Aspect : int { Aspect8x1 = 0, Aspect4x1, Aspect2x1, Aspect1x1, Aspect1x2, Aspect1x4, Aspect1x8 };
// Texel formats the stand-in decodes.
enum TexFormat : int { TexP8 = 5, TexRgb565 = 10, TexArgb4444 = 12, TexAp88 = 14 };
enum TexTable : int { TableNcc0 = 0, TableNcc1 = 1, TablePalette = 2 };

enum Hint : int { HintStwHint = 3 };

// The texture description handed to download and source calls.
struct TexInfo {
    int smallLod = Lod1;
    int largeLod = Lod256;
    int aspect = Aspect1x1;
    int format = TexRgb565;
    const void* data = nullptr;   // all levels, largest first, packed
};

struct Palette {
    uint32_t entry[256];   // xRGB
};

// Texture coordinates and 1/w for one texture unit.
struct TmuVertex {
    float sow = 0, tow = 0, oow = 0;
};

struct Vertex {
    float x = 0, y = 0, z = 0;
    float r = 0, g = 0, b = 0;   // 0 to 255
    float ooz = 0;               // Z buffer: 0 to 65535
    float a = 0;
    float oow = 1;               // W buffer and perspective
    TmuVertex tmu[kMaxTmus];
};

enum LfbLockType : int { LfbReadOnly = 0, LfbWriteOnly = 1 };
struct LfbInfo {
    const void* lfbPtr = nullptr;
    uint32_t strideInBytes = 0;
    int writeMode = 0;
    int origin = OriginUpperLeft;
};

struct PerfStats {
    uint32_t pixelsIn = 0;
    uint32_t chromaFail = 0;
    uint32_t zFuncFail = 0;
    uint32_t aFuncFail = 0;
    uint32_t pixelsOut = 0;
};

// Boards, library and window.
bool grSstQueryBoards(HwConfig* config);
bool grSstQueryHardware(HwConfig* config);
void grGlideInit();
void grGlideShutdown();
void grSstSelect(int board);
bool grSstWinOpen(pl::Window* window, int resolution, int refresh, int colourFormat, int origin, int colourBuffers,
                  int auxBuffers);
void grSstWinClose();
int grSstScreenWidth();
int grSstScreenHeight();
void grSstIdle();
void grSstPerfStats(PerfStats* stats);
void grSstResetPerfStats();

// Buffers.
void grBufferClear(uint32_t colour, uint8_t alpha, uint16_t depth);
// Shows the back buffer; a swap interval of N (at most kMaxSwapInterval)
// first waits for N vertical retraces of the display, 0 for none.
constexpr int kMaxSwapInterval = 4;
void grBufferSwap(int swapInterval);
void grRenderBuffer(int buffer);
void grColorMask(bool rgb, bool alpha);
void grDepthBufferMode(int mode);
void grDepthBufferFunction(int function);
void grDepthMask(bool on);
void grDitherMode(int mode);
void grChromakeyMode(int mode);
void grGammaCorrectionValue(float gamma);
void grHints(int type, uint32_t mask);

// Combine, blend and fog.
void grColorCombine(int function, int factor, int local, int other, bool invert);
void grAlphaCombine(int function, int factor, int local, int other, bool invert);
void grAlphaBlendFunction(int rgbSrc, int rgbDst, int alphaSrc, int alphaDst);
void grConstantColorValue(uint32_t colour);
void grFogMode(int mode);
void grFogColorValue(uint32_t colour);
void grFogTable(const uint8_t* table);   // 64 entries
void guFogGenerateExp2(uint8_t* table, float density);
int guFogTableSize();

// Texture units.
uint32_t grTexMinAddress(int tmu);
uint32_t grTexMaxAddress(int tmu);
void grTexCombine(int tmu, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor, bool rgbInvert,
                  bool alphaInvert);
void grTexClampMode(int tmu, int s, int t);
void grTexFilterMode(int tmu, int minFilter, int magFilter);
void grTexMipMapMode(int tmu, int mode, bool lodBlend);
void grTexLodBiasValue(int tmu, float bias);
void grTexMultibase(int tmu, bool on);
void grTexDownloadMipMap(int tmu, uint32_t address, int evenOdd, const TexInfo* info);
void grTexSource(int tmu, uint32_t address, int evenOdd, const TexInfo* info);
void grTexDownloadTablePartial(int tmu, int type, const Palette* palette, int start, int end);

// Drawing.
void grDrawPoint(const Vertex* v);
void grDrawLine(const Vertex* a, const Vertex* b);
void grDrawTriangle(const Vertex* a, const Vertex* b, const Vertex* c);

// Linear frame buffer: read-only locks; colour buffers read as RGB565.
bool grLfbLock(int type, int buffer, int writeMode, int origin, bool pixelPipeline, LfbInfo* info);
bool grLfbUnlock(int type, int buffer);
bool grLfbReadRegion(int buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t stride,
                     void* destination);

// Drawing threads of the rasterizer behind the library (see
// raster::Rasterizer::SetThreads): 1 draws each primitive as it comes, more
// record primitives and draw them in screen tiles at the calls that read or
// show the frame. 0 (the default) takes the machine's threads. Applies to
// the open window at once.
void SetRasterThreads(int count);
int GetRasterThreads();

// Set-up for tests and tools: the boards the queries report (null or a
// count of 0: no board), and back to the default of one Voodoo board with
// two 4 MB texture units.
void SetBoards(const BoardConfig* boards, int count);
void ResetBoards();
// Makes the next grSstWinOpen fail, as a board that refuses the mode would.
void FailNextWinOpen();
// Makes every window open at this size, whatever resolution is asked for,
// as a board driving a larger display would: for tools that measure larger
// screens through the driver. 0 x 0 (the default) opens the size asked for.
void SetScreenSize(int width, int height);
// How many texture downloads each unit took since the last window open.
int GetDownloadCount(int tmu);

} // namespace pl::glide
