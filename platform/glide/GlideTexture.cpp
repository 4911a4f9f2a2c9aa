// Texture memory per unit: downloads, source selection, palettes, and the
// decoded copies the rasterizer samples.
#include "platform/glide/GlideContext.h"

#include "platform/sys/Log.h"

#include <cstring>

namespace pl::glide {
namespace {

// Zero doubles as the mark of an unknown format, which ValidInfo relies on to refuse it.
int TexelBytes(int format)
{
    switch (format) {
    case TexP8: return 1;
    case TexRgb565:
    case TexArgb4444:
    case TexAp88: return 2;
    default: return 0;
    }
}

// Lod numbers grow as levels shrink, so largeLod is the smaller number, and smallLod >= largeLod
// guarantees at least one level.
bool ValidInfo(const TexInfo& i)
{
    return i.largeLod >= Lod256 && i.largeLod <= Lod1 && i.smallLod >= i.largeLod && i.smallLod <= Lod1 &&
           i.aspect >= Aspect8x1 && i.aspect <= Aspect1x8 && TexelBytes(i.format) > 0;
}

// Limited to the units the board has, since ResetState gives texture memory only to those.
Tmu* BoardUnit(int tmu)
{
    Context& c = Context::Get();
    return tmu >= 0 && tmu < c.tmuCount ? &c.tmu[tmu] : nullptr;
}

uint32_t Expand565(uint16_t v)
{
    // The top bits are repeated in the low ones so that the range is filled: a red of 31 becomes
    // 255 and 16 becomes 132.
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return 0xff000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

uint32_t Expand4444(uint16_t v)
{
    // Multiplying by 17 repeats the four bits: 15 becomes 255 and 8 becomes 136.
    const uint32_t a = (v >> 12) & 15, r = (v >> 8) & 15, g = (v >> 4) & 15, b = v & 15;
    return (a * 17) << 24 | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
}

// The caller must have set the shape, format, bytes and palette in d, cleared paletteUsed, and
// checked that the texture lies within the unit's memory; nothing is checked here.
void Decode(const Tmu& t, uint32_t address, Decoded& d)
{
    const int levels = d.smallLod - d.largeLod + 1;
    int w0 = 0, h0 = 0;
    LevelSize(d.largeLod, d.aspect, &w0, &h0);
    size_t texels = 0;
    for (int l = 0; l < levels; ++l) {
        int w = 0, h = 0;
        LevelSize(d.largeLod + l, d.aspect, &w, &h);
        texels += size_t(w) * size_t(h);
    }
    // Sized once for all levels, so the level pointers taken into it below stay valid; growing it
    // level by level could move the texels.
    std::vector<uint32_t> decoded(texels);
    const uint32_t* levelPtr[raster::kMaxLevels];
    const uint8_t* src = t.memory.data() + address;
    size_t at = 0;
    for (int l = 0; l < levels; ++l) {
        int w = 0, h = 0;
        LevelSize(d.largeLod + l, d.aspect, &w, &h);
        const size_t n = size_t(w) * size_t(h);
        uint32_t* out = decoded.data() + at;
        levelPtr[l] = out;
        for (size_t i = 0; i < n; ++i) {
            switch (d.format) {
            case TexP8:
                out[i] = 0xff000000u | d.palette[src[i]];
                // Index 200 sets bit 8 of word 3. SamePalette later compares just the entries
                // marked here.
                d.paletteUsed[src[i] >> 6] |= uint64_t(1) << (src[i] & 63);
                break;
            case TexAp88:
                // The low byte is the palette index and the high byte the alpha, so only the
                // entry's colour bits are taken.
                out[i] = uint32_t(src[2 * i + 1]) << 24 | (d.palette[src[2 * i]] & 0xffffff);
                d.paletteUsed[src[2 * i] >> 6] |= uint64_t(1) << (src[2 * i] & 63);
                break;
            // The texel is put together from bytes, low one first, so neither the host's byte
            // order nor the address's alignment matters.
            case TexRgb565: out[i] = Expand565(uint16_t(src[2 * i] | src[2 * i + 1] << 8)); break;
            case TexArgb4444: out[i] = Expand4444(uint16_t(src[2 * i] | src[2 * i + 1] << 8)); break;
            default: out[i] = 0xffffffff; break;
            }
        }
        // Levels lie back to back from the largest down, the same layout TextureBytes adds up.
        src += n * size_t(TexelBytes(d.format));
        at += n;
    }
    d.texture.Set(levelPtr, levels, w0, h0);
}

// Whether the palette decodes a copy's texels as it was decoded.
bool SamePalette(const Decoded& d, const uint32_t* palette)
{
    // used &= used - 1 clears the lowest set bit, so the loop visits the used entries only. A copy
    // in a format without a palette has none and agrees at once.
    for (int word = 0; word < 4; ++word)
        for (uint64_t used = d.paletteUsed[word]; used; used &= used - 1) {
            const int i = 64 * word + __builtin_ctzll(used);
            if (d.palette[i] != palette[i])
                return false;
        }
    return true;
}

} // namespace

bool LevelSize(int lod, int aspect, int* width, int* height)
{
    static const int kRatio[] = {8, 4, 2, 1, 2, 4, 8};
    if (lod < Lod256 || lod > Lod1 || aspect < Aspect8x1 || aspect > Aspect1x8)
        return false;
    // Lod 2 with a ratio of 4 gives 64 by 16. At lod 7 with a ratio of 8 the short side would be 2
    // / 8 = 0, so it is held at 1.
    const int large = 256 >> lod;
    const int small = large / kRatio[aspect] > 0 ? large / kRatio[aspect] : 1;
    *width = aspect <= Aspect1x1 ? large : small;
    *height = aspect >= Aspect1x1 ? large : small;
    return true;
}

bool TextureBytes(const TexInfo& info, uint32_t* bytes)
{
    if (!ValidInfo(info))
        return false;
    // A full square chain from 256 down to 1 has 87381 texels, or 174762 bytes at two bytes each,
    // far from overflowing.
    uint32_t total = 0;
    for (int l = info.largeLod; l <= info.smallLod; ++l) {
        int w = 0, h = 0;
        LevelSize(l, info.aspect, &w, &h);
        total += uint32_t(w) * uint32_t(h) * uint32_t(TexelBytes(info.format));
    }
    *bytes = total;
    return true;
}

uint32_t grTexMinAddress(int /*tmu*/) { return 0; }

uint32_t grTexMaxAddress(int tmu)
{
    Tmu* t = BoardUnit(tmu);
    return t ? static_cast<uint32_t>(t->memory.size()) : 0u;
}

void grTexDownloadMipMap(int tmu, uint32_t address, int /*evenOdd*/, const TexInfo* info)
{
    Tmu* t = BoardUnit(tmu);
    uint32_t bytes = 0;
    // The address is compared first so that the subtraction can't wrap; adding address and bytes
    // instead could overflow 32 bits and pass.
    if (!t || !info || !info->data || !TextureBytes(*info, &bytes) || address > t->memory.size() ||
        bytes > t->memory.size() - address) {
        Log("Glide: texture download to unit %d at %u refused", tmu, address);
        return;
    }
    std::memcpy(t->memory.data() + address, info->data, bytes);
    ++t->downloads;
    // Decoded copies that overlap the new bytes are stale now.
    Context& c = Context::Get();
    for (auto it = t->decoded.begin(); it != t->decoded.end();) {
        // Both ranges are half open: a copy of 100 bytes at 0 survives a download at 100. The
        // iterator is advanced before Retire takes its node out of the map, which would otherwise
        // end the walk.
        if (it->first < address + bytes && address < it->first + it->second.bytes)
            c.Retire(*t, it++);
        else
            ++it;
    }
    // Makes the next draw resolve its sources again, so a copy retired above is decoded from the
    // new bytes.
    c.dirty = true;
}

void grTexSource(int tmu, uint32_t address, int /*evenOdd*/, const TexInfo* info)
{
    Tmu* t = BoardUnit(tmu);
    if (!t || !info)
        return;
    const TexInfo& was = t->source;
    // The data pointer isn't compared, because a source is read from the unit's memory and not
    // from the caller's.
    if (t->sourceSet && t->sourceAddress == address && was.smallLod == info->smallLod &&
        was.largeLod == info->largeLod && was.aspect == info->aspect && was.format == info->format)
        return;
    t->sourceSet = true;
    t->sourceAddress = address;
    t->source = *info;
    // Dropped so that no pointer to the caller's texels outlives the call.
    t->source.data = nullptr;
    Context::Get().dirty = true;
}

void grTexDownloadTablePartial(int tmu, int type, const Palette* palette, int start, int end)
{
    Tmu* t = BoardUnit(tmu);
    if (!t || !palette || type != TablePalette || start < 0 || end > 255 || start > end)
        return;
    bool changed = false;
    for (int i = start; i <= end; ++i) {
        // The top byte is masked off before comparing, so entries that differ only there don't
        // count as a change.
        const uint32_t entry = palette->entry[i] & 0xffffff;
        changed = changed || t->palette[i] != entry;
        t->palette[i] = entry;
    }
    if (changed) {
        // Raised once per call however many entries changed; copies whose paletteAgreed is behind
        // get compared again when next resolved.
        ++t->paletteVersion;
        Context::Get().dirty = true;
    }
}

const Decoded* ResolveSource(Context& c, int tmu)
{
    if (tmu < 0 || tmu >= c.tmuCount)
        return nullptr;
    Tmu& t = c.tmu[tmu];
    uint32_t bytes = 0;
    // grTexSource stores what it is given, so shape, format and range are checked here before
    // memory is read.
    if (!t.sourceSet || !TextureBytes(t.source, &bytes) || t.sourceAddress > t.memory.size() ||
        bytes > t.memory.size() - t.sourceAddress)
        return nullptr;
    const bool paletted = t.source.format == TexP8 || t.source.format == TexAp88;
    auto it = t.decoded.find(t.sourceAddress);
    if (it != t.decoded.end()) {
        Decoded& d = it->second;
        // Copies are keyed by address alone, so one with another shape or format may sit there.
        // The version test comes before SamePalette to spare the entry comparison while the
        // palette is unchanged.
        if (d.smallLod == t.source.smallLod && d.largeLod == t.source.largeLod && d.aspect == t.source.aspect &&
            d.format == t.source.format &&
            (!paletted || d.paletteAgreed == t.paletteVersion || SamePalette(d, t.palette))) {
            d.paletteAgreed = t.paletteVersion;
            return &d;
        }
        // Primitives already recorded may still sample the old copy, so it is retired instead of
        // overwritten. That also frees the key for the new one.
        c.Retire(t, it);
    }
    // Map nodes don't move when others come and go, so the returned pointer holds until this copy
    // is itself retired.
    Decoded& d = t.decoded[t.sourceAddress];
    d.smallLod = t.source.smallLod;
    d.largeLod = t.source.largeLod;
    d.aspect = t.source.aspect;
    d.format = t.source.format;
    d.bytes = bytes;
    // Copied before Decode, which looks colours up in d.palette, and kept for later comparison
    // with the unit's palette.
    std::memcpy(d.palette, t.palette, sizeof(d.palette));
    for (uint64_t& w : d.paletteUsed)
        w = 0;
    d.paletteAgreed = t.paletteVersion;
    Decode(t, t.sourceAddress, d);
    return &d;
}

} // namespace pl::glide
