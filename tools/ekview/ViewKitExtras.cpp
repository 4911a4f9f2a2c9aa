// The viewer's extras: textures drawn in memory, a decal, a sprite and lens
// flares added to a loaded scene.
#include "ViewKit.h"

#include "ek/collision/PhLine.h"
#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>
#include <cstring>

namespace viewkit {

// A texture drawn in memory and handed to the device.
class MemoryTexture : public GtTexture {
public:
    explicit MemoryTexture(GtTextureBank* bank) : GtTexture(bank) {}
    ~MemoryTexture() override = default;

    bool Make(GtDevice* device, int size, bool alpha, unsigned (*texel)(float u, float v))
    {
        if (!Create(size, size, GT_FMT_ARGB8888))
            return false;
        uint32_t* p = reinterpret_cast<uint32_t*>(GetImagePtr(0));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                p[y * size + x] = texel((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
        CreateMipmapLevels(4);
        int formats[16];
        const int n = device->GetTextureFormats(formats, 16);
        bool converted = false;
        for (int i = 0; i < n && !converted; ++i)
            converted = GtImage::IsAlpha(GT_FMT(formats[i])) == alpha && Convert(GT_FMT(formats[i]), true);
        fittedWidth = fileWidth = size;
        fittedHeight = fileHeight = size;
        return converted && device->LoadTexture(this);
    }
};

namespace {

unsigned Grey(float v, float a = 1.0f)
{
    const unsigned c = unsigned(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f);
    const unsigned al = unsigned(std::fmin(1.0f, std::fmax(0.0f, a)) * 255.0f);
    return al << 24 | c << 16 | c << 8 | c;
}

// A bright core and four rays.
unsigned StarTexel(float u, float v)
{
    const float x = u * 2 - 1, y = v * 2 - 1, r = std::sqrt(x * x + y * y);
    const float core = std::exp(-r * r * 18.0f);
    const float rays = std::exp(-std::fabs(x * y) * 60.0f) * std::fmax(0.0f, 1.0f - r);
    return Grey(core + rays * 0.6f);
}

// A 4 x 4 atlas of discs and rings for the flare chain.
unsigned FlareTexel(float u, float v)
{
    const int cell = int(v * 4) * 4 + int(u * 4);
    const float x = std::fmod(u * 4, 1.0f) * 2 - 1, y = std::fmod(v * 4, 1.0f) * 2 - 1;
    const float r = std::sqrt(x * x + y * y);
    float g = cell % 3 == 0 ? std::exp(-std::pow(std::fabs(r - 0.7f) * 8.0f, 2.0f)) // ring
                            : std::fmax(0.0f, 1.0f - r) * 0.7f;                      // disc
    const float tint[3][3] = {{1.0f, 0.7f, 0.4f}, {0.5f, 0.8f, 1.0f}, {0.8f, 1.0f, 0.6f}};
    const float* t = tint[cell % 3];
    auto c = [&](float k) { return unsigned(std::fmin(1.0f, g * k) * 255.0f); };
    return 0xff000000u | c(t[0]) << 16 | c(t[1]) << 8 | c(t[2]);
}

// A soft round puff for the sprite.
unsigned PuffTexel(float u, float v)
{
    const float x = u * 2 - 1, y = v * 2 - 1;
    const float g = std::exp(-(x * x + y * y) * 3.0f) * (0.8f + 0.2f * std::sin(u * 31.0f) * std::cos(v * 23.0f));
    return 0xff000000u | unsigned(g * 255) << 16 | unsigned(g * 200) << 8 | unsigned(g * 120);
}

// A scorch mark with a dark centre, fading to nothing at its rim.
unsigned ScorchTexel(float u, float v)
{
    const float x = u * 2 - 1, y = v * 2 - 1, r = std::sqrt(x * x + y * y);
    const float ragged = 0.75f + 0.12f * std::sin(std::atan2(y, x) * 7.0f);
    const float a = r < ragged ? 1.0f - std::pow(r / ragged, 3.0f) : 0.0f;
    return Grey(0.05f + 0.15f * r, a);
}

} // namespace

MemoryTexture* Viewer::MakeTexture(int size, bool alpha, unsigned (*texel)(float u, float v))
{
    MemoryTexture* t = new MemoryTexture(bank);
    if (!t->Make(device, size, alpha, texel)) {
        error = "a texture of the extras could not be made";
        return nullptr;
    }
    return t;
}

void Viewer::AddExtras()
{
    if (!world || !camera.GetRoom())
        return;
    EkRoom* room = camera.GetRoom();
    camera.GetWorldRelation();
    const EkSRT& view = camera.world;

    // Lens flares for the lights of every room.
    MemoryTexture* star = MakeTexture(64, false, StarTexel);
    MemoryTexture* flare = MakeTexture(128, false, FlareTexel);
    EkLensFlare* lf = EkLensFlare::Create(world, star, flare);
    for (EkRoom* r = world; r; r = r == world ? world->GetFirstRoom() : r->GetNextRoom())
        for (EkLight* l = r->lights; l; l = l->next) {
            if (!l->lensFlare)
                l->lensFlare = lf;
            if (l->starIntensity <= 0.0f && l->flareIntensity <= 0.0f) {
                l->starSize = 1.0f;
                l->starIntensity = 0.6f;
            }
            if (l->glowSize <= 0.0f)
                l->glowSize = 3.0f;
            if (l->flareIntensity <= 0.0f)
                l->flareIntensity = 0.6f;
        }

    // Where the view meets the floor or a wall ahead: a decal there, a
    // sprite half way to it. The ray is moved off the view's own lines, on
    // which the edges of regularly cut floors tend to lie.
    const EkCoord3d ahead = view.row2 * (1.0f / std::sqrt(view.row2.LengthSq()));
    const EkCoord3d right = view.row0 * (1.0f / std::sqrt(view.row0.LengthSq()));
    PhLine line;
    line.start = view.pos + right * 0.137f;
    line.end = line.start + (ahead + EkCoord3d(0, -0.35f, 0) + right * 0.0731f) * 40.0f;
    line.room = room;
    line.followPortals = false;
    EkCoord3d hit = line.end;
    EkCoord3d normal(0, 1, 0);
    if (line.GetBspCollision()) {
        hit = line.start + (line.end - line.start) * line.t;
        normal = line.normal;
    }
    if (normal.LengthSq() > 0.0f)
        normal *= 1.0f / std::sqrt(normal.LengthSq());

    if (MemoryTexture* scorch = MakeTexture(64, true, ScorchTexel)) {
        EkProjector p;
        p.SetTexture(scorch);
        p.SetPartial();
        p.enabled = false;
        p.width = p.height = 2.0f;
        p.depth = 2.0f;
        // From 1 before the surface, along the way the view came.
        const EkCoord3d dir = (hit - view.pos) * (1.0f / std::sqrt((hit - view.pos).LengthSq()));
        p.position = hit - dir * 1.0f;
        p.angles.FromDirection(dir);
        projector = p.AddToRoom(room);
        // No references kept: the layers go with their polygons.
        projector->PaintProjection(nullptr, true);
    }

    if (MemoryTexture* puff = MakeTexture(64, false, PuffTexel)) {
        spriteTemplate = new EkSpriteTemplate(world);
        spriteTemplate->SetTexture(puff);
        spriteTemplate->SetAlphaMode(GT_ALPHA_ADD);
        EkSprite s;
        s.SetTemplate(spriteTemplate);
        s.SetSize(2.5f, 2.5f);
        s.color = EkColorFltA(1.0f, 1.0f, 1.0f, 1.0f);
        s.rotation = 0.3f;
        s.position.localPos = view.pos + (hit - view.pos) * 0.5f + EkCoord3d(0, 1.0f, 0) + view.row0 * 1.5f;
        sprite = s.AddToRoom(room);
    }
}

} // namespace viewkit
