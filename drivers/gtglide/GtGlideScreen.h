#pragma once
#include "drivers/gtglide/GtGlideTexturePool.h"
#include "ek/render/device/GtScreen.h"
#include "platform/glide/Glide.h"

class GtGlideDevice;
class GtGlideTexture;

// The Glide driver's render target: Glide opened full screen or in the
// application's window, the engine's points, lines and triangles drawn with
// Glide calls through the state cache, fog through Glide's fog table, and
// each texture unit's memory managed as a pool.
class GtGlideScreen : public GtScreen {
public:
    explicit GtGlideScreen(GtGlideDevice* device);
    ~GtGlideScreen() override;

    bool Open(int mode, pl::Window* window);
    void Close();
    void ApplyTextureState(bool rebuild);

    void ScreenClear() override;
    void ScreenFlip() override;
    float ScreenPeekZ(int x, int y) override;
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
    GtImage* Capture(GtImage* image) override;
    using GtScreen::RenderTriangle;
    using GtScreen::SetMaterial;

    bool IsOpen() const { return open; }
    int GetMode() const { return mode; }
    pl::Window* GetWindow() const { return window; }
    // Inline: asked for every texture of every triangle.
    GtGlideTexturePool* GetPool(int unit) const
    {
        return unit >= 0 && unit < pl::glide::kMaxTmus ? units[unit].pool : nullptr;
    }
    GtGlideTexture* GetSource(int unit) const
    {
        return unit >= 0 && unit < pl::glide::kMaxTmus ? units[unit].source : nullptr;
    }
    void SetSource(int unit, GtGlideTexture* texture)
    {
        if (unit >= 0 && unit < pl::glide::kMaxTmus)
            units[unit].source = texture;
        run.valid = false;
    }
    // A texture object is going away: its slots and source links go too.
    void ForgetTexture(GtGlideTexture* texture);
    bool IsFogOn() const { return fogOn; }
    float GetFogDensity() const { return fogDensity; }
    int GetRenderState() const { return renderState; }

private:
    // What the last triangle's binds and combine settings came to. The next
    // triangle asking for the same textures in the same way, with no
    // setting sent and no source changed since, would find every bind
    // resident and every setting already sent: it only touches the slots
    // and counts the hits, as the binds would.
    struct BoundRun {
        bool valid = false;
        uint32_t cacheChanges = 0;
        const GtGlideTexture* tex = nullptr;   // as the material asked
        const GtGlideTexture* env = nullptr;
        int mode = 0;
        uint8_t gouraud = 0;
        int path = 0;                          // kTwoUnits, kOneUnit, kOneUnitEnv
        // Every texture asked for was bound, each on its unit.
        GtGlideTexture* bound[pl::glide::kMaxTmus] = {};
    };

    struct Unit {
        uint32_t start = 0;
        uint32_t size = 0;
        GtGlideTexturePool* pool = nullptr;
        GtGlideTexture* source = nullptr;
    };

    // Colours for Glide in the window's layout: B, G, R, A from the top byte
    // down, each channel clamped to 0..1.
    static uint32_t PackBgra(float r, float g, float b, float a);
    void ApplyRenderState(int state);
    void ApplyFogMode();
    pl::glide::Vertex Prepare(const GtVertex* v) const;
    void SetLocalColor(const GtVertex* first);
    // Binds for drawing and counts the cache hit or miss.
    bool BindCounted(GtGlideTexture* texture, int unit, bool alone);
    void CountTriangle();
    void SecondTexturePass(pl::glide::Vertex* g, const GtVertex* const* v);
    void LightenPass(GtGlideTexture* env, pl::glide::Vertex* g, const GtVertex* const* v);
    void DrawOneUnit(const GtVertex* const* v);
    void DrawTwoUnits(const GtVertex* const* v);
    int Local() const;
    enum { kTwoUnits, kOneUnit, kOneUnitEnv };
    bool SameRun(const GtGlideTexture* tex, const GtGlideTexture* env, int mode, int path) const;
    // Remembers a triangle's binds, every one of which succeeded (bound[u]
    // per unit), once its settings are sent.
    void KeepRun(const GtGlideTexture* tex, const GtGlideTexture* env, int mode, int path,
                 GtGlideTexture* const* bound);
    // The binds of the run again: slots touched, hits counted.
    void RepeatRun();

    GtGlideDevice* device;
    bool open = false;
    bool glideInit = false;
    bool fullScreen = false;
    int mode = -1;
    pl::Window* window = nullptr;
    int savedWidth = 0;
    int savedHeight = 0;
    GtMaterial material;
    int renderState = GT_RS_ZTEST_ZWRITE;
    bool fogOn = false;
    float fogColor[3] = {0.5019608f, 0.5019608f, 0.5019608f};
    float fogDensity = -1.0f;
    Unit units[pl::glide::kMaxTmus];
    BoundRun run;
};
