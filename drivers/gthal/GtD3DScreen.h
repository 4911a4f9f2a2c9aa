#pragma once
#include <memory>
#include <vector>

#include "ek/render/device/GtResolution.h"
#include "ek/render/device/GtScreen.h"
#include "platform/d3d/D3d.h"

class GtD3DDevice;
class GtD3DTexture;

// The Direct3D driver's render target: an exclusive full-screen flip chain
// with a Z buffer and a hardware device. Points, lines and triangles are
// converted to pretransformed vertices and collected in one buffer that is
// drawn only when the primitive type or a device state changes, when it is
// full, and at flips and Z clears; every device state is cached. Materials
// with several textures are drawn in several passes over the same vertices.
class GtD3DScreen : public GtScreen {
public:
    static constexpr int kBufferVertices = 3072;
    static constexpr uint32_t kVertexFormat = 0x344;   // position with 1/w, diffuse, three coordinate sets
    static constexpr int kMaxPasses = 3;

    // The buffered vertex as the device reads it.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t diffuse;
        float uv[2 * kMaxPasses];
    };
    static_assert(sizeof(Vertex) == 44, "the vertex format's layout");

    struct TextureFormat {
        pl::d3d::PixelFormat format;
        int id;
    };

    // Links itself into the device.
    explicit GtD3DScreen(GtD3DDevice* device);
    // Closes and unlinks.
    ~GtD3DScreen() override;

    bool Open(const GtResolution* mode, pl::Window* window, bool bilinear);
    void Close();
    void ApplyFilter(bool bilinear);
    // Draws and empties the buffer; with restore the blend and stage states
    // the passes changed are set back.
    void FlushPrimitives(bool restore);
    // A texture object is going away: buffered vertices that use it are
    // drawn, and it leaves the pending passes and the stage binding.
    void ForgetTexture(GtD3DTexture* texture);

    void ScreenClear() override;
    void ScreenFlip() override;
    float ScreenPeekZ(int x, int y) override;
    void SetZRange(float nearDist, float farDist) override;
    void SetMaterial(const GtMaterial* material) override;
    void SetRenderState(GT_RS state) override;
    void SetFog(float density) override;
    void SetFog(const EkColorFlt* color) override;
    void SetFog(bool on) override;
    void SetGamma(float gamma) override;
    void SetSynch(bool on) override;
    float GetGamma() override;
    bool GetSynch() override;
    void DrawPoint(const GtVertex* v, const EkColorFltA* color) override;
    void DrawLine(const GtVertex* a, const GtVertex* b, const EkColorFltA* color) override;
    void RenderLine(const GtVertex* a, const GtVertex* b) override;
    void RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c) override;
    void ClearZ(float x, float y, float w, float h) override;
    GtImage* Capture(GtImage* image) override;
    using GtScreen::RenderTriangle;
    using GtScreen::SetMaterial;

    bool IsOpen() const { return open; }
    bool HasMipmaps() const { return mipmaps; }
    bool HasGammaRamp() const { return gammaRamp; }
    bool HasDepthBias() const { return depthBias; }
    bool HasZBuffer() const { return zbuffer != nullptr; }
    pl::d3d::DirectDraw* GetDirectDraw() const { return dd; }
    const std::vector<TextureFormat>& GetTextureFormatList() const { return textureFormats; }
    int GetVertexCount() const { return count; }
    const GtD3DTexture* GetPending(int pass) const { return pass >= 0 && pass < kMaxPasses ? pending[pass] : nullptr; }
    GT_ALPHA GetBlendMode() const { return blendMode; }

private:
    // The device states this screen sets, with their cached values.
    struct StateCache {
        uint32_t shadeMode = 0;
        uint32_t zFunc = 0;
        uint32_t zWrite = 0;
        uint32_t blendEnable = 0;
        uint32_t srcBlend = 0;
        uint32_t destBlend = 0;
        uint32_t depthBias = 0;
        uint32_t minFilter = 0;
        uint32_t magFilter = 0;
        uint32_t texCoordIndex = 0;
        uint32_t colorOp[pl::d3d::kMaxStages] = {};
        pl::d3d::Surface* texture = nullptr;   // bound to stage 0
    };
    enum class Flush { None, Plain, Restore };
    // What a material made of the driver's state: blend mode, shading and
    // the texture passes (with the material slot each came from).
    struct MaterialState {
        GT_ALPHA blend = GT_ALPHA_NONE;
        bool gouraud = true;
        GtD3DTexture* passes[kMaxPasses + 1] = {};
        int slots[kMaxPasses] = {};
    };

    bool OpenDevice(const GtResolution* mode, pl::Window* window, bool bilinear);
    void ReadStates();
    void SetState(pl::d3d::RenderState state, uint32_t& cached, uint32_t value, Flush flush);
    void SetStage(pl::d3d::StageState state, uint32_t& cached, uint32_t value, Flush flush);
    void Bind(pl::d3d::Surface* surface);
    void SetBlendFactors(GT_ALPHA mode, Flush flush);
    // Makes the state current, drawing what is buffered before anything
    // changes; `counted` adds the texture binds to the statistics.
    void ApplyMaterial(const MaterialState& m, bool counted);
    MaterialState CurrentMaterial() const;
    void DrawBuffer();

    // Buffering: room for the vertices of a primitive of this type.
    void Reserve(uint32_t type, int vertices);
    // The pending passes' texture coordinate scales (fitted over loaded
    // size), worked out once per primitive.
    struct PassScales {
        float x[kMaxPasses] = {};
        float y[kMaxPasses] = {};
    };
    PassScales CurrentScales() const;
    void Convert(const GtVertex* v, const PassScales& scales, Vertex* out) const;
    static uint32_t FirstColour(const GtVertex* v, GT_ALPHA mode);
    void Add(uint32_t type, const GtVertex* const* v, int n, bool material, const EkColorFltA* color);

    GtD3DDevice* device;
    bool open = false;
    GtResolution mode{};
    pl::Window* window = nullptr;
    std::vector<TextureFormat> textureFormats;
    bool mipmaps = false;
    bool gammaRamp = false;
    bool depthBias = false;

    std::unique_ptr<Vertex[]> buffer;
    int count = 0;
    uint32_t primitiveType = pl::d3d::PtTriangleList;
    GT_ALPHA blendMode = GT_ALPHA_NONE;
    bool gouraud = true;
    GtD3DTexture* pending[kMaxPasses + 1] = {};
    int pendingSlot[kMaxPasses] = {};
    // While points and lines of their own material are being drawn, the
    // engine's material, made current again before its next primitive.
    bool overlay = false;
    MaterialState engineMaterial;
    StateCache cache;

    pl::d3d::DirectDraw* dd = nullptr;
    pl::d3d::Direct3D* d3d = nullptr;
    pl::d3d::Surface* primary = nullptr;
    pl::d3d::Surface* back = nullptr;
    pl::d3d::GammaControl* gammaControl = nullptr;
    pl::d3d::Surface* zbuffer = nullptr;
    pl::d3d::Device* d3dDevice = nullptr;
    pl::d3d::DeviceDesc caps;
    bool sceneBegun = false;
};
