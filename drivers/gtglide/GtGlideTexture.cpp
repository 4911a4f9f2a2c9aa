/*
 * Prepares an image for Glide and brings it into a texture unit's memory on demand. Setup works
 * out the levels, size class, format and coordinate scales, and must succeed before Bind, which
 * relies on them. Bind takes a slot from the unit's pool when the texture has none there,
 * downloads the image, and then sets the combine mode and the unit's source. A pool may take the
 * slot back at any allocation by clearing the slot link, and the next Bind downloads again.
 */
#include "drivers/gtglide/GtGlideTexture.h"

#include "drivers/gtglide/GtGlideDevice.h"
#include "drivers/gtglide/GtGlideScreen.h"
#include "drivers/gtglide/GtGlideStateCache.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtTexture.h"

using namespace pl::glide;

namespace {

// The size of a level of detail in an aspect ratio.
void LevelSizeOf(int lod, int aspect, int* w, int* h)
{
    // Indexed by the aspect value, from 8x1 at 0 over 1x1 at 3 to 1x8 at 6. For lod 2 and
    // Aspect2x1, large is 64 and small is 32, giving 64 x 32. The short side is held at 1 when the
    // division reaches 0.
    static const int kRatio[] = {8, 4, 2, 1, 2, 4, 8};
    const int large = 256 >> lod;
    const int small = large / kRatio[aspect] > 0 ? large / kRatio[aspect] : 1;
    *w = aspect <= Aspect1x1 ? large : small;
    *h = aspect >= Aspect1x1 ? large : small;
}

} // namespace

GtGlideTexture::GtGlideTexture(GtGlideDevice* d, GtTexture* t) : device(d), texture(t)
{
    next = device->textures;
    if (next)
        next->prev = this;
    device->textures = this;
}

GtGlideTexture::~GtGlideTexture()
{
    // An object without a predecessor moves the list head only if it is the head itself.
    if (prev)
        prev->next = next;
    else if (device->textures == this)
        device->textures = next;
    if (next)
        next->prev = prev;
    // The link is cleared only while it still names this object, so a link to another driver
    // object survives.
    if (texture && texture->driverData == this)
        texture->driverData = nullptr;
    if (device->screen)
        device->screen->ForgetTexture(this);
}

bool GtGlideTexture::Setup(GtTexture* t)
{
    texture = t;
    if (!t)
        return false;
    const int w = t->GetWidth(0), h = t->GetHeight(0);
    if (w <= 0 || h <= 0 || t->GetMipmapLevels() < 1)
        return false;

    levels = device->mipmapping ? t->GetMipmapLevels() : 1;
    const int larger = w > h ? w : h;
    // The level number counts halvings from 256, so 64 gives 2. Sizes not listed get 8, the 1 x 1
    // level, and the size comparison at the end then refuses everything but a true 1 x 1 image.
    switch (larger) {
    case 256: largeLod = 0; break;
    case 128: largeLod = 1; break;
    case 64: largeLod = 2; break;
    case 32: largeLod = 3; break;
    case 16: largeLod = 4; break;
    case 8: largeLod = 5; break;
    default: largeLod = 8; break;
    }
    smallLod = largeLod + levels - 1;
    // Level 8 is the last. A 64-texel image with 8 levels would end at 2 + 8 - 1 = 9, so it is cut
    // to smallLod 8 and 7 levels.
    if (smallLod > 8) {
        smallLod = 8;
        levels = 9 - largeLod;
    }
    t->Merge();

    // The smallest level is left out of the sum when there are several. The class is the first n
    // whose threshold 2^(17 - n) the sum reaches: 10720 bytes miss 16384 but reach 8192, giving
    // class 4. Sums under 2048 get class 7.
    int s = 0;
    for (int l = 0; l < (levels > 1 ? levels - 1 : 1); ++l)
        s += t->GetImageSize(l);
    sizeClass = 7;
    for (int n = 0; n <= 6; ++n)
        if (s >= (1 << (17 - n))) {
            sizeClass = n;
            break;
        }

    int aspect;
    if (w > h)
        aspect = w == 2 * h ? Aspect2x1 : (w == 4 * h ? Aspect4x1 : (w == 8 * h ? Aspect8x1 : -1));
    else if (w == h)
        aspect = Aspect1x1;
    else
        aspect = h == 2 * w ? Aspect1x2 : (h == 4 * w ? Aspect1x4 : (h == 8 * w ? Aspect1x8 : -1));
    if (aspect < 0)
        return false;

    int format;
    switch (t->GetFormat()) {
    case GT_FMT_P8: format = TexP8; break;
    case GT_FMT_AP88: format = TexAp88; break;
    case GT_FMT_RGB565: format = TexRgb565; break;
    case GT_FMT_ARGB4444: format = TexArgb4444; break;
    default: return false;
    }

    // Glide's coordinates span 256 along the longer side whatever the texture's size. A 128 x 64
    // image with equal fitted sizes gets sScale 256 and tScale 64 * 0.5 * 256 / 64 = 128.
    static const float kSf[] = {1, 1, 1, 1, 0.5f, 0.25f, 0.125f};
    static const float kTf[] = {0.125f, 0.25f, 0.5f, 1, 1, 1, 1};
    sScale = float(t->fittedWidth) * kSf[aspect] * 256.0f / float(w);
    tScale = float(t->fittedHeight) * kTf[aspect] * 256.0f / float(h);

    info.smallLod = smallLod;
    info.largeLod = largeLod;
    info.aspect = aspect;
    info.format = format;
    info.data = t->GetImagePtr(0);

    // The board reads exactly the levels the description names: they must
    // be the image's own, or the download would read past its pixels.
    int gw = 0, gh = 0;
    LevelSizeOf(largeLod, aspect, &gw, &gh);
    if (larger > 256 || gw != w || gh != h ||
        levels > t->GetMipmapLevels() || GetByteSize() > uint32_t(t->GetImageSize(-256)))
        return false;
    return info.data != nullptr;
}

uint32_t GtGlideTexture::GetByteSize() const
{
    uint32_t total = 0;
    for (int l = 0; l < levels && texture; ++l)
        total += uint32_t(texture->GetImageSize(l));
    return total;
}

bool GtGlideTexture::Bind(int unit, bool alone, bool* bound)
{
    if (bound)
        *bound = false;
    GtGlideScreen* screen = device->screen;
    if (!screen || unit < 0 || unit >= kUnits)
        return false;
    GtGlideTexturePool* pool = screen->GetPool(unit);
    bool downloaded = false;
    if (slot[unit]) {
        pool->Touch(slot[unit]);
    } else {
        GtGlideTexturePool::Slot* s = pool ? pool->Allocate(sizeClass) : nullptr;
        if (!s)
            return false;
        s->owner = this;
        slot[unit] = s;
        // The image pointer is fetched anew for each download instead of relying on the one Setup
        // stored.
        info.data = texture->GetImagePtr(0);
        grTexDownloadMipMap(unit, s->address, MipMapLevelsBoth, &info);
        downloaded = true;
    }
    // With two units, unit 0 receives unit 1's output as its other colour. If unit 1 is bound
    // alone it gives 1 - b, and unit 0 then gives 1 - (1 - b)(1 - a). Two texels of 0.5 make 0.75,
    // so the layers brighten each other.
    GtGlideStateCache::TexCombine(unit, alone ? FnLocal : FnScaleOther, alone ? FactorZero : FactorOneMinusLocal,
                                  FnLocalAlpha, FactorZero, unit != 0 || !alone, false);
    // The source and palette are sent only when the unit last used another texture. Entries go out
    // from 0 to n - 1, so a palette of 16 colours sends 0 to 15.
    if (screen->GetSource(unit) != this) {
        grTexSource(unit, slot[unit]->address, MipMapLevelsBoth, &info);
        screen->SetSource(unit, this);
        const int c = texture->GetPaletteEntries();
        const uint32_t* p = texture->GetPalettePtr();
        if (c > 0 && p) {
            Palette palette = {};
            const int n = c < 256 ? c : 256;
            for (int i = 0; i < n; ++i)
                palette.entry[i] = p[i];
            grTexDownloadTablePartial(unit, TablePalette, &palette, 0, n - 1);
        }
    }
    if (bound)
        *bound = true;
    return downloaded;
}
