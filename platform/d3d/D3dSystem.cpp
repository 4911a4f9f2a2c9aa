// The global side of the Direct3D stand-in: adapters, enumeration, object
// counting, faults, the call trace and pixel-format helpers.
#include "platform/d3d/D3dInternal.h"

#include <algorithm>

namespace pl::d3d {

const Guid kHalDevice = {{0x84, 0xe6, 0x3d, 0xe0, 0x46, 0xaa, 0x11, 0xcf, 0x81, 0x6f, 0x00, 0x00, 0xc0, 0x20,
                          0x15, 0x6e}};

PixelFormat RgbFormat(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    PixelFormat f;
    f.flags = kPfRgb | (a ? kPfAlphaPixels : 0u);
    f.bitCount = bits;
    f.redMask = r;
    f.greenMask = g;
    f.blueMask = b;
    f.alphaMask = a;
    return f;
}

namespace {

// Each round clears the lowest set bit, so the loop runs once per set bit: five times for 0xf800.
int Bits(uint32_t mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

int Shift(uint32_t mask)
{
    // Without this a zero mask would keep the loop below running forever, as no set bit ever
    // arrives.
    if (!mask)
        return 0;
    int n = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++n;
    }
    return n;
}

// Repeats the bits from the top of the byte downwards until it is full, so that the largest value
// becomes 0xff and zero stays 0. Five bits 0x10 are placed at shifts 3 and -2: 0x80 | 0x04 = 0x84.
// With 8 bits or more the top eight are kept.
uint32_t Widen(uint32_t value, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return (value >> (bits - 8)) & 0xff;
    uint32_t out = 0;
    for (int pos = 8 - bits; pos > -bits; pos -= bits)
        out |= pos >= 0 ? value << pos : value >> -pos;
    return out & 0xff;
}

uint32_t Channel(uint32_t value, uint32_t mask) { return Widen((value & mask) >> Shift(mask), Bits(mask)); }

// Keeps the channel's top bits and moves them to the mask's place: 0xff under 0xf800 becomes 0x1f,
// then 0xf800. For contiguous masks of up to 8 bits this undoes Widen exactly. A zero mask adds
// nothing to the pixel.
uint32_t Narrow(uint32_t channel, uint32_t mask)
{
    const int bits = Bits(mask);
    if (!bits)
        return 0;
    const uint32_t v = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
    return (v << Shift(mask)) & mask;
}

} // namespace

System& System::Get()
{
    // Built by the first call. DefaultAdapter runs inside this initializer, so it must not call
    // Get itself: entering the initialization again is undefined.
    static System system = [] {
        System s;
        s.adapters.push_back(DefaultAdapter());
        return s;
    }();
    return system;
}

bool System::TakeFault(Fault fault)
{
    int& n = faults[int(fault)];
    if (n <= 0)
        return false;
    --n;
    return true;
}

void System::Trace(TraceCall::Kind kind, uint32_t a, uint32_t b, uint32_t c, const void* vertices)
{
    if (sink)
        sink(TraceCall{kind, a, b, c, vertices}, sinkUser);
}

// Counts every object built on this base, which is what LiveObjects reports.
Object::Object() { ++System::Get().live; }
Object::~Object() { --System::Get().live; }

uint32_t Object::AddRef() { return ++refs_; }

uint32_t Object::Release()
{
    if (refs_ == 0)
        return 0;
    if (--refs_ == 0) {
        // No member may be touched after this, hence the literal 0 returned.
        delete this;
        return 0;
    }
    return refs_;
}

bool SameFormat(const PixelFormat& a, const PixelFormat& b)
{
    return a.flags == b.flags && a.fourCC == b.fourCC && a.bitCount == b.bitCount && a.redMask == b.redMask &&
           a.greenMask == b.greenMask && a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}

// Three 16-bit pixels take 6 bytes, and (6 + 3) & ~3 gives 8; a row of 8 bytes stays 8.
int32_t AlignedPitch(uint32_t width, uint32_t bits) { return int32_t(((size_t(width) * bits / 8) + 3) & ~size_t(3)); }

PixelFormat DisplayFormat(uint32_t bits)
{
    switch (bits) {
    case 8: {
        PixelFormat f;
        f.flags = kPfRgb | kPfPalette8;
        f.bitCount = 8;
        return f;
    }
    case 16: return RgbFormat(16, 0xf800, 0x07e0, 0x001f, 0);
    case 15: return RgbFormat(15, 0x7c00, 0x03e0, 0x001f, 0);
    case 24: return RgbFormat(24, 0xff0000, 0xff00, 0xff, 0);
    case 32: return RgbFormat(32, 0xff0000, 0xff00, 0xff, 0);
    default: return RgbFormat(bits, 0, 0, 0, 0);
    }
}

// A missing alpha mask gives 0xff, a missing colour mask 0. In 565, 0xf800 becomes 0xffff0000.
uint32_t ExpandPixel(const PixelFormat& f, uint32_t value)
{
    const uint32_t a = f.alphaMask ? Channel(value, f.alphaMask) : 0xff;
    return a << 24 | Channel(value, f.redMask) << 16 | Channel(value, f.greenMask) << 8 | Channel(value, f.blueMask);
}

bool PixelExpander::Channel::Set(uint32_t channelMask, uint32_t valueAbsent)
{
    mask = channelMask;
    absent = valueAbsent;
    shift = Shift(channelMask);
    const int bits = Bits(channelMask);
    if (bits >= 8) {
        wideShift = bits - 8;
        return true;
    }
    // Expand uses the shifted value as an index into 256 entries. A mask with fewer than 8 bits
    // can still spread wider, as 0x101 does, and is then left to ExpandPixel.
    if ((channelMask >> shift) > 0xffu)
        return false;
    // All 256 entries are filled because a mask with gaps can give shifted values above its bit
    // count: 0x5 has two bits but reaches 5.
    for (uint32_t v = 0; v < 256; ++v)
        widened[v] = uint8_t(Widen(v, bits));
    return true;
}

PixelExpander::PixelExpander(const PixelFormat& f) : format(f)
{
    // The results are stored first so that all four channels are set up; joining the calls with &&
    // would stop at the first failure.
    const bool a = alpha.Set(f.alphaMask, 0xff), r = red.Set(f.redMask, 0), g = green.Set(f.greenMask, 0),
               b = blue.Set(f.blueMask, 0);
    general = !(a && r && g && b);
}

// In 565, 0xff8040c0 becomes 0x8000 | 0x0200 | 0x0018 = 0x8218; the alpha is dropped, as its mask
// is zero.
uint32_t PackPixel(const PixelFormat& f, uint32_t argb)
{
    return Narrow(argb >> 24, f.alphaMask) | Narrow((argb >> 16) & 0xff, f.redMask) |
           Narrow((argb >> 8) & 0xff, f.greenMask) | Narrow(argb & 0xff, f.blueMask);
}

AdapterConfig DefaultAdapter()
{
    AdapterConfig a;
    static const ModeConfig kModes[] = {
        {320, 200, 8},   {320, 240, 16},  {320, 240, 32},  {512, 384, 16},  {512, 384, 32},
        {640, 350, 16},  {640, 480, 8},   {640, 480, 16},  {640, 480, 32},  {800, 600, 16},
        {800, 600, 32},  {1024, 768, 16}, {1024, 768, 32}, {1280, 1024, 16}, {1280, 1024, 32},
    };
    a.modes.assign(std::begin(kModes), std::end(kModes));
    a.zDepths = {16};
    a.textureFormats = {
        RgbFormat(16, 0xf800, 0x07e0, 0x001f, 0),
        RgbFormat(16, 0x0f00, 0x00f0, 0x000f, 0xf000),
        RgbFormat(16, 0x7c00, 0x03e0, 0x001f, 0x8000),
        RgbFormat(32, 0xff0000, 0xff00, 0xff, 0),
        RgbFormat(32, 0xff0000, 0xff00, 0xff, 0xff000000u),
    };
    return a;
}

void SetAdapters(const std::vector<AdapterConfig>& adapters) { System::Get().adapters = adapters; }

// Faults, the trace sink and the thread count are left as they are.
void ResetAdapters()
{
    System& s = System::Get();
    s.adapters.assign(1, DefaultAdapter());
    s.enumerationFails = false;
}

void SetEnumerationFails(bool fails) { System::Get().enumerationFails = fails; }

// Sets the count rather than adding to it, so a later call replaces what was left; zero or less
// switches the fault off.
void FailNext(Fault fault, int times)
{
    if (fault < Fault::Count)
        System::Get().faults[int(fault)] = std::max(0, times);
}

void ClearFaults()
{
    for (int& n : System::Get().faults)
        n = 0;
}

// Textures with kCaps2TextureManage are spared; every other surface stays marked until its Restore
// is called.
void LoseSurfaces()
{
    for (DirectDrawImpl* dd : System::Get().ddraws)
        for (SurfaceImpl* s : dd->surfaces)
            if (s->kind != SurfaceImpl::Kind::Texture || !(s->caps.caps2 & kCaps2TextureManage))
                s->lost = true;
}

int LiveObjects() { return System::Get().live; }

void SetRasterThreads(int count)
{
    System& s = System::Get();
    s.rasterThreads = count < 0 ? 0 : count;
    for (DirectDrawImpl* dd : s.ddraws)
        for (DeviceImpl* d : dd->devices)
            d->SetThreads(s.rasterThreads);
}

int GetRasterThreads() { return System::Get().rasterThreads; }

// Sums live devices only, so the total drops when a device goes away. Asking also makes each
// device draw what it has recorded.
uint64_t RasterPixelsDrawn()
{
    uint64_t pixels = 0;
    for (DirectDrawImpl* dd : System::Get().ddraws)
        for (DeviceImpl* d : dd->devices)
            pixels += d->PixelsDrawn();
    return pixels;
}

void SetTraceSink(TraceSink sink, void* user)
{
    System& s = System::Get();
    s.sink = sink;
    s.sinkUser = sink ? user : nullptr;
}

Result EnumerateDevices(DeviceEnumCallback callback, void* user, uint32_t flags)
{
    System& s = System::Get();
    if (!callback)
        return kErrInvalidParams;
    if (s.enumerationFails)
        return kErrGeneric;
    // Copies: a callback may change the set-up.
    const std::vector<AdapterConfig> adapters = s.adapters;
    // The primary is reported with a null guid, which CreateDirectDraw takes to mean the primary.
    // Other guids point into the local copy, so a callback must copy what it wants to keep.
    // Stopping early still returns kOk.
    for (const AdapterConfig& a : adapters) {
        if (!a.primary && !(flags & (kEnumAttachedSecondary | kEnumDetachedSecondary)))
            continue;
        if (!callback(a.primary ? nullptr : &a.guid, a.description.c_str(), a.driver.c_str(), user))
            break;
    }
    return kOk;
}

Result CreateDirectDraw(const Guid* guid, DirectDraw** out)
{
    if (!out)
        return kErrInvalidParams;
    *out = nullptr;
    for (const AdapterConfig& a : System::Get().adapters) {
        // A primary adapter is reached only through a null guid, never by its own. The first match
        // decides, even if its createResult is a failure.
        const bool match = guid ? (!a.primary && std::equal(a.guid.bytes, a.guid.bytes + 16, guid->bytes)) : a.primary;
        if (!match)
            continue;
        if (Failed(a.createResult))
            return a.createResult;
        *out = new DirectDrawImpl(a);
        return kOk;
    }
    return kErrInvalidParams;
}

} // namespace pl::d3d
