#pragma once
#include <cstddef>

class EkCamera;
class EkLensEffect;
class EkLight;
class EkMaterial;
class EkRoom;
class EkWorld;
class GtTexture;
struct EkCoord3d;

// The star and flare textures of a lens effect, as two world materials,
// shared by every light of the world that uses the same pair. The flare
// texture is a 4 x 4 atlas: element i uses column i mod 4, row i div 4.
class EkLensFlare {
public:
    EkLensFlare* next;
    EkLensFlare* prev;
    EkWorld* world;
    EkMaterial* flareMaterial; // "LightFlare"; owned
    EkMaterial* starMaterial;  // "LightStar"; owned
    EkLensEffect* effects;     // this frame's effects of the lights using it

    explicit EkLensFlare(EkWorld* w);
    ~EkLensFlare();
    EkLensFlare(const EkLensFlare&) = delete;
    EkLensFlare& operator=(const EkLensFlare&) = delete;

    void SetFlareTexture(GtTexture* t);
    void SetStarTexture(GtTexture* t);
    GtTexture* GetFlareTexture() const;
    GtTexture* GetStarTexture() const;
    // The world's first flare with these textures, else a new one.
    static EkLensFlare* Create(EkWorld* w, GtTexture* star, GtTexture* flare);
    // Drops this frame's effects.
    void DeleteEffects();
};

// One visible flaring light in this frame: where it is on the screen, how
// much of it shows and whether it is hidden. Pooled; deleting an effect
// deletes the rest of its chain.
class EkLensEffect {
public:
    EkLensEffect* next;
    EkLight* light;
    float x, y, z;      // camera space
    float sx, sy;       // screen
    float w;            // nearDist / z
    float occlusion;    // 0 seen, 1 hidden
    float fade;         // depth and spot fade, 0..1
    bool outside;       // the screen position lies outside the drawing area

    // Joins the front of the light's flare's effect list.
    explicit EkLensEffect(EkLight* l);
    EkLensEffect();
    ~EkLensEffect();
    EkLensEffect(const EkLensEffect&) = delete;
    EkLensEffect& operator=(const EkLensEffect&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* node);
    static int LiveCount();

    // Occlusion: a light in another room than the camera is hidden; else a
    // segment from the eye to the light that hits anything hides it.
    void GetWBufferValue(EkCamera* camera);
    void RenderLensStar(EkCamera* camera);
    void RenderLensFlare(EkCamera* camera);

    // The flare chain: half sizes (pixels of a 640-wide window) and places
    // along the line from the screen centre to the light.
    static const int kElements = 15;
    static const float kSize[kElements];
    static const float kPosition[kElements];

private:
    // GetWBufferValue's test from an eye position in a room.
    void TestOcclusion(EkRoom* eyeRoom, const EkCoord3d& eye);
};
