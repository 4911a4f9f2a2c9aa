#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pl {
class Window;
}

// Our stand-in for the DirectDraw 7 and Direct3D 7 objects and calls the
// Direct3D render driver makes: adapter enumeration with identifiers and
// descriptions, hardware capabilities, display modes, Z-buffer and texture
// pixel formats, an exclusive flip chain (primary surface, back buffer, Z
// buffer), lockable managed texture surfaces with mip levels, render and
// texture-stage states, pretransformed point, line and triangle lists, the
// gamma ramp and lost surfaces. It draws through the software rasterizer
// into its own buffers and presents the front buffer in the pl::Window the
// cooperative level names.
//
// Objects are reference counted: every call that hands one out adds a
// reference the caller gives back with Release. Numbers the driver passes
// (states, flags, capability bits) keep the values it was written against.
// Like the runtime it stands in for, the adapter set-up, the test hooks and
// the call trace are global; they live in the Platform library so that the
// driver module and its tests share them.
namespace pl::d3d {

// Call results: negative values are failures.
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kErrGeneric = int32_t(0x80004005u);
constexpr Result kErrUnsupported = int32_t(0x80004001u);
constexpr Result kErrInvalidParams = int32_t(0x80070057u);
constexpr Result kErrOutOfMemory = int32_t(0x8007000Eu);
constexpr Result kErrInvalidMode = int32_t(0x88760078u);
constexpr Result kErrInvalidPixelFormat = int32_t(0x88760091u);
constexpr Result kErrNoExclusiveMode = int32_t(0x887600E1u);
constexpr Result kErrNotFound = int32_t(0x887600FFu);
constexpr Result kErrNoZBufferHw = int32_t(0x88760154u);
constexpr Result kErrPrimaryExists = int32_t(0x88760234u);
constexpr Result kErrSurfaceAttached = int32_t(0x887601AEu);
constexpr Result kErrSurfaceBusy = int32_t(0x887601B8u);
constexpr Result kErrSurfaceLost = int32_t(0x887601C2u);
constexpr Result kErrNotLocked = int32_t(0x88760248u);
constexpr Result kErrNotFlippable = int32_t(0x88760242u);
constexpr Result kErrSceneInScene = int32_t(0x88760B86u);
constexpr Result kErrSceneNotInScene = int32_t(0x88760B87u);
constexpr Result kErrZBufferNotPresent = int32_t(0x88760BB8u);
inline bool Failed(Result r) { return r < 0; }

struct Guid {
    uint8_t bytes[16];
};
// The hardware (HAL) Direct3D device type.
extern const Guid kHalDevice;

// A 32-byte pixel format. For Z buffers bitCount holds the Z depth and
// greenMask the Z bit mask.
struct PixelFormat {
    uint32_t size = 32;
    uint32_t flags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfPalette4 = 0x8;
constexpr uint32_t kPfPaletteTo8 = 0x10;
constexpr uint32_t kPfPalette8 = 0x20;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfZBuffer = 0x400;
constexpr uint32_t kPfPalette1 = 0x800;
constexpr uint32_t kPfPalette2 = 0x1000;

struct SurfaceCaps {
    uint32_t caps = 0;
    uint32_t caps2 = 0;
};
constexpr uint32_t kCapsBackBuffer = 0x4;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsFlip = 0x10;
constexpr uint32_t kCapsPrimarySurface = 0x200;
constexpr uint32_t kCapsSystemMemory = 0x800;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCaps3DDevice = 0x2000;
constexpr uint32_t kCapsVideoMemory = 0x4000;
constexpr uint32_t kCapsZBuffer = 0x20000;
constexpr uint32_t kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2TextureManage = 0x10;
constexpr uint32_t kCaps2Opaque = 0x80;

struct SurfaceDesc {
    uint32_t size = sizeof(SurfaceDesc);
    uint32_t flags = 0;   // which of the fields below are given
    uint32_t height = 0;
    uint32_t width = 0;
    int32_t pitch = 0;    // bytes from one row to the next
    uint32_t backBufferCount = 0;
    uint32_t mipMapCount = 0;
    uint32_t refreshRate = 0;
    void* surface = nullptr;   // the pixels while locked
    PixelFormat pixelFormat;
    SurfaceCaps caps;
};
constexpr uint32_t kDescCaps = 0x1;
constexpr uint32_t kDescHeight = 0x2;
constexpr uint32_t kDescWidth = 0x4;
constexpr uint32_t kDescPitch = 0x8;
constexpr uint32_t kDescBackBufferCount = 0x20;
constexpr uint32_t kDescPixelFormat = 0x1000;
constexpr uint32_t kDescMipMapCount = 0x20000;
constexpr uint32_t kDescRefreshRate = 0x40000;

struct Rect {
    int32_t left, top, right, bottom;
};

struct HardwareCaps {
    uint32_t caps = 0;    // kHwCaps3D
    uint32_t caps2 = 0;   // kHwCaps2PrimaryGamma
    SurfaceCaps surfaceCaps;   // kCapsMipMap when mip-mapped surfaces exist
    uint32_t videoMemoryTotal = 0;
};
constexpr uint32_t kHwCaps3D = 0x1;
constexpr uint32_t kHwCaps2PrimaryGamma = 0x20000;

struct DeviceIdentifier {
    char driver[512];
    char description[512];
    uint32_t vendorId, deviceId;
    Guid identifier;
};

struct GammaRamp {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

// Capabilities of a Direct3D device.
struct DeviceDesc {
    uint32_t triangleRasterCaps = 0;   // kRasterZBias
    uint32_t textureCaps = 0;          // kTexturePow2
    uint32_t minTextureWidth = 1, minTextureHeight = 1;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxTextureStages = 0;
    uint32_t fvfCaps = 0;              // number of texture coordinate sets
};
constexpr uint32_t kRasterZBias = 0x4000;
constexpr uint32_t kTexturePow2 = 0x2;

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

// Render states and their values.
enum RenderState : uint32_t {
    RsZEnable = 7,
    RsShadeMode = 9,
    RsZWriteEnable = 14,
    RsSrcBlend = 19,
    RsDestBlend = 20,
    RsCullMode = 22,
    RsZFunc = 23,
    RsDitherEnable = 26,
    RsAlphaBlendEnable = 27,
    RsZBias = 47,
    RsLighting = 137,
    RsExtents = 138,
};
constexpr uint32_t kRenderStateCount = 256;
constexpr uint32_t kZbFalse = 0, kZbTrue = 1;
constexpr uint32_t kShadeFlat = 1, kShadeGouraud = 2;
constexpr uint32_t kCullNone = 1, kCullCw = 2, kCullCcw = 3;
enum BlendValue : uint32_t {
    BlendZero = 1, BlendOne = 2, BlendSrcColor = 3, BlendInvSrcColor = 4, BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6, BlendDestAlpha = 7, BlendInvDestAlpha = 8, BlendDestColor = 9, BlendInvDestColor = 10,
};
enum CmpValue : uint32_t {
    CmpNever = 1, CmpLess = 2, CmpEqual = 3, CmpLessEqual = 4, CmpGreater = 5, CmpNotEqual = 6,
    CmpGreaterEqual = 7, CmpAlways = 8,
};

// Texture-stage states and their values.
enum StageState : uint32_t {
    TssColorOp = 1,
    TssColorArg1 = 2,
    TssColorArg2 = 3,
    TssAlphaOp = 4,
    TssAlphaArg1 = 5,
    TssAlphaArg2 = 6,
    TssTexCoordIndex = 11,
    TssAddressU = 13,
    TssAddressV = 14,
    TssMagFilter = 16,
    TssMinFilter = 17,
    TssMipFilter = 18,
};
constexpr uint32_t kStageStateCount = 32;
constexpr uint32_t kMaxStages = 8;
constexpr uint32_t kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4;
constexpr uint32_t kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2;
constexpr uint32_t kTaddressWrap = 1, kTaddressClamp = 3;
constexpr uint32_t kTfgPoint = 1, kTfgLinear = 2;   // magnification
constexpr uint32_t kTfnPoint = 1, kTfnLinear = 2;   // minification
constexpr uint32_t kTfpNone = 1, kTfpPoint = 2, kTfpLinear = 3;   // between mip levels

enum PrimitiveType : uint32_t {
    PtPointList = 1, PtLineList = 2, PtLineStrip = 3, PtTriangleList = 4, PtTriangleStrip = 5, PtTriangleFan = 6,
};
// Flexible vertex format bits.
constexpr uint32_t kFvfXyzRhw = 0x4;
constexpr uint32_t kFvfDiffuse = 0x40;
constexpr uint32_t kFvfSpecular = 0x80;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfTexCountMask = 0xF00;
constexpr uint32_t kMaxPrimitiveVertices = 0xFFFF;

constexpr uint32_t kClearTarget = 0x1;
constexpr uint32_t kClearZBuffer = 0x2;

constexpr uint32_t kLockWait = 0x1;
constexpr uint32_t kLockReadOnly = 0x10;
constexpr uint32_t kLockWriteOnly = 0x20;
constexpr uint32_t kLockNoSysLock = 0x800;

constexpr uint32_t kFlipWait = 0x1;
constexpr uint32_t kWaitVbBlockBegin = 0x1;

constexpr uint32_t kCoopFullscreen = 0x1;
constexpr uint32_t kCoopAllowReboot = 0x2;
constexpr uint32_t kCoopNormal = 0x8;
constexpr uint32_t kCoopExclusive = 0x10;
constexpr uint32_t kCoopFpuSetup = 0x800;

constexpr uint32_t kEnumAttachedSecondary = 0x1;
constexpr uint32_t kEnumDetachedSecondary = 0x2;
constexpr uint32_t kEnumNonDisplay = 0x4;

// Reference counting shared by every object.
class Object {
public:
    uint32_t AddRef();
    // Drops a reference; the object goes with its last one. Returns the
    // references left.
    uint32_t Release();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

protected:
    Object();
    virtual ~Object();

private:
    uint32_t refs_ = 1;
};

class Surface;
class Palette;

class GammaControl : public Object {
public:
    virtual Result SetGammaRamp(uint32_t flags, const GammaRamp* ramp) = 0;
    virtual Result GetGammaRamp(uint32_t flags, GammaRamp* ramp) = 0;
};

class Surface : public Object {
public:
    // The next surface of a complex surface with these capabilities: the
    // back buffer of a primary surface, the next mip level of a texture, the
    // attached Z buffer.
    virtual Result GetAttachedSurface(const SurfaceCaps* caps, Surface** out) = 0;
    virtual Result AddAttachedSurface(Surface* surface) = 0;
    virtual Result DeleteAttachedSurface(uint32_t flags, Surface* surface) = 0;
    // rect must be null (the whole surface).
    virtual Result Lock(const Rect* rect, SurfaceDesc* desc, uint32_t flags) = 0;
    virtual Result Unlock(const Rect* rect) = 0;
    virtual Result Flip(Surface* target, uint32_t flags) = 0;
    virtual Result GetSurfaceDesc(SurfaceDesc* desc) = 0;
    virtual Result SetPalette(Palette* palette) = 0;
    // Tells DirectDraw the surface will not be locked again.
    virtual Result MarkOpaque() = 0;
    virtual Result GetGammaControl(GammaControl** out) = 0;
    virtual Result IsLost() = 0;
    virtual Result Restore() = 0;
    // A number that tells surfaces apart in the call trace.
    virtual uint32_t GetSerial() const = 0;
};

class Device : public Object {
public:
    virtual Result GetCaps(DeviceDesc* desc) = 0;
    using TextureFormatCallback = bool (*)(const PixelFormat* format, void* user);
    virtual Result EnumTextureFormats(TextureFormatCallback callback, void* user) = 0;
    virtual Result SetRenderState(RenderState state, uint32_t value) = 0;
    virtual Result GetRenderState(RenderState state, uint32_t* value) = 0;
    virtual Result SetTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
    virtual Result GetTextureStageState(uint32_t stage, StageState state, uint32_t* value) = 0;
    virtual Result SetTexture(uint32_t stage, Surface* texture) = 0;
    virtual Result SetViewport(const Viewport* viewport) = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Lists of pretransformed vertices (kFvfXyzRhw), count vertices of the
    // layout the format describes.
    virtual Result DrawPrimitive(PrimitiveType type, uint32_t fvf, const void* vertices, uint32_t count,
                                 uint32_t flags) = 0;
    // rects null (count 0) clears the whole viewport; otherwise each
    // rectangle within it.
    virtual Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour, float z,
                         uint32_t stencil) = 0;
};

class Direct3D : public Object {
public:
    using ZFormatCallback = bool (*)(const PixelFormat* format, void* user);
    virtual Result EnumZBufferFormats(const Guid& deviceType, ZFormatCallback callback, void* user) = 0;
    virtual Result CreateDevice(const Guid& deviceType, Surface* target, Device** out) = 0;
};

class DirectDraw : public Object {
public:
    virtual Result GetCaps(HardwareCaps* hardware, HardwareCaps* emulation) = 0;
    using ModeCallback = bool (*)(const SurfaceDesc* mode, void* user);
    virtual Result EnumDisplayModes(uint32_t flags, const SurfaceDesc* filter, void* user, ModeCallback callback) = 0;
    virtual Result GetDeviceIdentifier(DeviceIdentifier* out, uint32_t flags) = 0;
    virtual Result SetCooperativeLevel(pl::Window* window, uint32_t flags) = 0;
    virtual Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bits, uint32_t refresh,
                                  uint32_t flags) = 0;
    virtual Result RestoreDisplayMode() = 0;
    virtual Result CreateSurface(const SurfaceDesc* desc, Surface** out) = 0;
    virtual Result RestoreAllSurfaces() = 0;
    virtual Result WaitForVerticalBlank(uint32_t flags) = 0;
    virtual Result QueryDirect3D(Direct3D** out) = 0;
};

// Reports every adapter: its identifier (null for the primary display
// driver), description and driver name. Stops when the callback returns
// false.
using DeviceEnumCallback = bool (*)(const Guid* guid, const char* description, const char* name, void* user);
Result EnumerateDevices(DeviceEnumCallback callback, void* user, uint32_t flags);
// A DirectDraw object for the adapter (null for the primary one).
Result CreateDirectDraw(const Guid* guid, DirectDraw** out);

// Drawing threads of the rasterizer behind every device (see
// raster::Rasterizer::SetThreads): 1 draws each primitive as it comes, more
// record primitives and draw them in screen tiles whenever the frame, a
// depth buffer or a texture is read, changed or shown outside drawing. 0
// (the default) takes the machine's threads. Applies to live devices too.
void SetRasterThreads(int count);
int GetRasterThreads();
// Pixels every live device has drawn (passed the depth test) since it was
// made; draws what is recorded first.
uint64_t RasterPixelsDrawn();

// ---- Set-up for tests and tools ----

struct ModeConfig {
    uint32_t width, height, bits;
};

// One adapter as the enumeration reports it.
struct AdapterConfig {
    bool primary = true;   // reported without an identifier
    Guid guid{};
    std::string description = "Vorlane Software Rasterizer";
    std::string driver = "display";
    bool hardware3D = true;
    bool mipmaps = true;
    bool gamma = true;
    bool zBias = false;
    Result createResult = kOk;     // of CreateDirectDraw
    Result modeEnumResult = kOk;   // of EnumDisplayModes
    Result zEnumResult = kOk;      // of EnumZBufferFormats, after the formats are reported
    std::vector<ModeConfig> modes; // in enumeration order
    std::vector<uint32_t> zDepths; // Z formats in enumeration order
    std::vector<PixelFormat> textureFormats;
};

// The adapter a machine without set-up has: one primary adapter with the
// usual modes from 320 x 200 to 1280 x 1024, a 16-bit Z buffer and 16- and
// 32-bit textures.
AdapterConfig DefaultAdapter();
// Replaces the adapter list (empty: no adapter at all).
void SetAdapters(const std::vector<AdapterConfig>& adapters);
void ResetAdapters();
// Makes EnumerateDevices itself fail.
void SetEnumerationFails(bool fails);

// Calls that can be made to fail, once per FailNext.
enum class Fault {
    CooperativeLevel,
    DisplayMode,
    CreatePrimary,
    CreateZBuffer,
    GammaControl,
    CreateDevice,
    Viewport,
    BeginScene,
    CreateTexture,
    LockTexture,
    LockBackBuffer,
    Count,
};
void FailNext(Fault fault, int times = 1);
void ClearFaults();

// Marks every primary surface, back buffer and Z buffer lost, as a mode
// switch by another program would; managed textures survive.
void LoseSurfaces();
// Objects alive now (leak checks).
int LiveObjects();

// The device calls, for tests of a driver's state caching and batching.
struct TraceCall {
    enum Kind : uint8_t {
        RenderState,   // a = state, b = value
        StageState,    // a = stage, b = state, c = value
        Texture,       // a = stage, b = surface serial (0 for none)
        Draw,          // a = primitive type, b = vertex count, c = vertex format
        Clear,         // a = flags, b = colour, c = rectangle count
        BeginScene,
        EndScene,
        Viewport,      // a = width, b = height
        Gamma,         // vertices = the GammaRamp loaded
        VerticalBlank, // a = wait flags
    };
    Kind kind;
    uint32_t a, b, c;
    const void* vertices;   // Draw, Gamma: the caller's data, valid during the call
};
using TraceSink = void (*)(const TraceCall& call, void* user);
// Null stops tracing.
void SetTraceSink(TraceSink sink, void* user);

} // namespace pl::d3d
