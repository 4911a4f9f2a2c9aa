#pragma once

// Internal to the Direct3D stand-in: the global set-up and the objects
// behind the interfaces.
#include "platform/d3d/D3d.h"
#include "platform/raster/Raster.h"

#include <vector>

namespace pl::d3d {

class DeviceImpl;
class DirectDrawImpl;
class SurfaceImpl;

struct System {
    std::vector<AdapterConfig> adapters;
    bool enumerationFails = false;
    int faults[int(Fault::Count)] = {};
    TraceSink sink = nullptr;
    void* sinkUser = nullptr;
    int live = 0;
    uint32_t nextSerial = 1;
    int rasterThreads = 0;
    std::vector<DirectDrawImpl*> ddraws;

    static System& Get();
    // True (and one failure used up) when the call is set to fail.
    bool TakeFault(Fault fault);
    void Trace(TraceCall::Kind kind, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, const void* vertices = nullptr);
};

bool SameFormat(const PixelFormat& a, const PixelFormat& b);
// Bytes per row of a colour surface: whole pixels, rounded up to 4 bytes.
int32_t AlignedPitch(uint32_t width, uint32_t bits);
// The pixel format of a display mode's colour buffers.
PixelFormat DisplayFormat(uint32_t bits);
// An RGB format of these masks; with an alpha mask it has alpha pixels.
PixelFormat RgbFormat(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a);
// A packed pixel value to ARGB8888 (channels widened by repeating their
// bits; opaque without an alpha mask).
uint32_t ExpandPixel(const PixelFormat& format, uint32_t value);
// ARGB8888 to a packed pixel value (channels truncated).
uint32_t PackPixel(const PixelFormat& format, uint32_t argb);

// ExpandPixel for many pixels of one format: each channel's shift and its
// widening are worked out once, so that decoding a texture or a locked
// buffer costs a few table reads a pixel instead of walking every mask.
class PixelExpander {
public:
    explicit PixelExpander(const PixelFormat& format);
    uint32_t operator()(uint32_t value) const
    {
        if (general)
            return ExpandPixel(format, value);
        return alpha.Expand(value) << 24 | red.Expand(value) << 16 | green.Expand(value) << 8 | blue.Expand(value);
    }

private:
    struct Channel {
        uint32_t mask = 0;
        int shift = 0;
        int wideShift = -1;          // channels of 8 bits and more: the low bits dropped
        uint32_t absent = 0;         // the value without a mask
        uint8_t widened[256] = {};   // narrower channels: each shifted value's byte
        // False when the mask's shifted values do not fit the table.
        bool Set(uint32_t channelMask, uint32_t valueAbsent);
        uint32_t Expand(uint32_t value) const
        {
            if (!mask)
                return absent;
            const uint32_t v = (value & mask) >> shift;
            return wideShift >= 0 ? (v >> wideShift) & 0xff : widened[v];
        }
    };
    PixelFormat format;
    bool general = false;   // a scattered mask: ExpandPixel itself
    Channel alpha, red, green, blue;
};

class GammaImpl : public GammaControl {
public:
    explicit GammaImpl(SurfaceImpl* primary);
    ~GammaImpl() override;
    Result SetGammaRamp(uint32_t flags, const GammaRamp* ramp) override;
    Result GetGammaRamp(uint32_t flags, GammaRamp* ramp) override;

    SurfaceImpl* primary;
    GammaRamp ramp;
};

class SurfaceImpl : public Surface {
public:
    enum class Kind { Primary, BackBuffer, ZBuffer, Texture };

    SurfaceImpl(DirectDrawImpl* dd, Kind kind, uint32_t width, uint32_t height, const PixelFormat& format,
                const SurfaceCaps& caps);
    ~SurfaceImpl() override;

    Result GetAttachedSurface(const SurfaceCaps* caps, Surface** out) override;
    Result AddAttachedSurface(Surface* surface) override;
    Result DeleteAttachedSurface(uint32_t flags, Surface* surface) override;
    Result Lock(const Rect* rect, SurfaceDesc* desc, uint32_t flags) override;
    Result Unlock(const Rect* rect) override;
    Result Flip(Surface* target, uint32_t flags) override;
    Result GetSurfaceDesc(SurfaceDesc* desc) override;
    Result SetPalette(Palette* palette) override;
    Result MarkOpaque() override;
    Result GetGammaControl(GammaControl** out) override;
    Result IsLost() override;
    Result Restore() override;
    uint32_t GetSerial() const override { return serial; }

    int32_t Pitch() const;
    // The mip chain from this level down, decoded for the rasterizer; null
    // for a surface that is not a texture. Decoded again after a write.
    const raster::Texture* Decoded();
    int LevelCount() const;

    DirectDrawImpl* dd;
    Kind kind;
    uint32_t width, height;
    PixelFormat format;
    SurfaceCaps caps;
    uint32_t serial;
    bool lost = false;
    bool locked = false;
    bool lockReadOnly = false;
    bool opaque = false;
    uint32_t version = 0;      // bumped by every write unlock

    std::vector<uint32_t> argb;    // primary and back buffer (what the rasterizer draws into)
    std::vector<uint16_t> depth;   // Z buffer
    std::vector<uint8_t> bytes;    // texture level, in its format
    std::vector<uint8_t> staging;  // a 16-bit colour buffer while locked

    SurfaceImpl* next = nullptr;     // owned reference: back buffer or next mip level
    SurfaceImpl* zbuffer = nullptr;  // owned reference: the attached Z buffer
    GammaImpl* gamma = nullptr;      // not owned: the gamma control clears it

    // The decoded chain (the texture holds its own copy of the texels).
    static constexpr uint64_t kNeverDecoded = ~uint64_t(0);
    raster::Texture texture;
    uint64_t decodedStamp = kNeverDecoded;
};

class DirectDrawImpl : public DirectDraw {
public:
    explicit DirectDrawImpl(const AdapterConfig& config);
    ~DirectDrawImpl() override;

    Result GetCaps(HardwareCaps* hardware, HardwareCaps* emulation) override;
    Result EnumDisplayModes(uint32_t flags, const SurfaceDesc* filter, void* user, ModeCallback callback) override;
    Result GetDeviceIdentifier(DeviceIdentifier* out, uint32_t flags) override;
    Result SetCooperativeLevel(pl::Window* window, uint32_t flags) override;
    Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bits, uint32_t refresh, uint32_t flags) override;
    Result RestoreDisplayMode() override;
    Result CreateSurface(const SurfaceDesc* desc, Surface** out) override;
    Result RestoreAllSurfaces() override;
    Result WaitForVerticalBlank(uint32_t flags) override;
    Result QueryDirect3D(Direct3D** out) override;

    Result CreatePrimary(const SurfaceDesc& desc, Surface** out);
    Result CreateZBuffer(const SurfaceDesc& desc, Surface** out);
    Result CreateTexture(const SurfaceDesc& desc, Surface** out);
    void LeaveExclusive();
    void Present(const SurfaceImpl& front);
    void ApplyGamma(const GammaRamp& ramp);
    // Every device of this object draws what it recorded, and the frame
    // handed to the window is shown: before surfaces are read, changed,
    // shown or freed outside drawing.
    void FinishDrawing();
    // Every device hands what it recorded to its drawing threads (see
    // Rasterizer::Submit).
    void SubmitDrawing();
    // SubmitDrawing calls so far: each returns once everything handed over
    // before the one before it is drawn.
    uint64_t submits = 0;
    // Returns once what the devices handed over is drawn.
    void WaitDrawn();
    // A depth buffer was written through a lock.
    void DepthWritten(const SurfaceImpl* zbuffer);

    AdapterConfig config;
    pl::Window* window = nullptr;
    bool exclusive = false;
    bool modeSet = false;
    uint32_t modeWidth = 0, modeHeight = 0, modeBits = 0;
    int savedWidth = 0, savedHeight = 0;
    bool savedFullscreen = false;
    bool gammaChanged = false;
    SurfaceImpl* primary = nullptr;      // not owned
    std::vector<SurfaceImpl*> surfaces;  // not owned: every live surface of this object
    std::vector<DeviceImpl*> devices;    // not owned: every live device drawing for this object
};

class Direct3DImpl : public Direct3D {
public:
    explicit Direct3DImpl(DirectDrawImpl* dd);
    ~Direct3DImpl() override;
    Result EnumZBufferFormats(const Guid& deviceType, ZFormatCallback callback, void* user) override;
    Result CreateDevice(const Guid& deviceType, Surface* target, Device** out) override;

    DirectDrawImpl* dd;   // owned reference
};

class DeviceImpl : public Device {
public:
    DeviceImpl(DirectDrawImpl* dd, SurfaceImpl* target);
    ~DeviceImpl() override;

    Result GetCaps(DeviceDesc* desc) override;
    Result EnumTextureFormats(TextureFormatCallback callback, void* user) override;
    Result SetRenderState(RenderState state, uint32_t value) override;
    Result GetRenderState(RenderState state, uint32_t* value) override;
    Result SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    Result GetTextureStageState(uint32_t stage, StageState state, uint32_t* value) override;
    Result SetTexture(uint32_t stage, Surface* texture) override;
    Result SetViewport(const Viewport* viewport) override;
    Result BeginScene() override;
    Result EndScene() override;
    Result DrawPrimitive(PrimitiveType type, uint32_t fvf, const void* vertices, uint32_t count,
                         uint32_t flags) override;
    Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour, float z,
                 uint32_t stencil) override;

    // Draws what the rasterizer recorded.
    void Finish() { rasterizer.Flush(); }
    void Submit() { rasterizer.Submit(); }
    void WaitDrawn() { rasterizer.Finish(); }
    void SetThreads(int count) { rasterizer.SetThreads(count); }
    // Pixels drawn since the device was made; draws what is recorded first.
    uint64_t PixelsDrawn() { return rasterizer.GetStats().pixelsOut; }
    // The depth buffer changed outside drawing.
    void DepthWritten(const SurfaceImpl* zbuffer);

private:
    // Points the rasterizer at the target's current buffers and state.
    void Prepare();
    void BuildState();

    DirectDrawImpl* dd;      // owned reference
    SurfaceImpl* target;     // owned reference
    SurfaceImpl* textures[kMaxStages] = {};   // owned references
    uint32_t renderStates[kRenderStateCount] = {};
    uint32_t stageStates[kMaxStages][kStageStateCount] = {};
    Viewport viewport;
    bool inScene = false;
    bool dirty = true;
    const raster::Texture* boundTexture = nullptr;
    uint64_t boundStamp = 0;
    const uint32_t* boundColour = nullptr;
    const uint16_t* boundDepth = nullptr;
    // The texture (its surface's serial and decoding) of the state last
    // handed to the rasterizer.
    bool statePrepared = false;
    uint32_t preparedSerial = 0;
    uint64_t preparedStamp = 0;
    raster::Rasterizer rasterizer;
};

} // namespace pl::d3d
