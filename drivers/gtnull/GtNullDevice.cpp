/*
 * Offers one card and a fixed table of eight display modes, and accepts textures without storing
 * anything. Open must succeed first: mode listing, mode lookup and screen creation all refuse
 * while m_open is false. Mode ids seen by callers start at 1, while the table index behind them
 * starts at 0.
 */
#include "drivers/gtnull/GtNullDevice.h"

#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtScreen.h"

#include <cstring>

namespace {

// The modes a game asks for; each at 16 and 32 bits.
struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
constexpr int kBits[] = {16, 32};
constexpr int kModes = int(sizeof kSizes / sizeof kSizes[0]) * int(sizeof kBits / sizeof kBits[0]);

// The index runs through both depths of a size before the next size: 5 gives kSizes[2] and
// kBits[1], so 1024x768 at 32 bits, under the public id 6.
GtResolution Mode(int id)
{
    const Size& s = kSizes[id / 2];
    return GtResolution{id + 1, s.width, s.height, float(s.width), float(s.height), kBits[id % 2], 0};
}

// Every drawing operation is the base's, which draws nothing.
class GtNullDeviceScreen : public GtScreen {
public:
    explicit GtNullDeviceScreen(const GtResolution& mode)
    {
        width = mode.width;
        height = mode.height;
        fwidth = mode.fwidth;
        fheight = mode.fheight;
    }
};

} // namespace

GtNullDevice::GtNullDevice(void* handle) { module = handle; }

bool GtNullDevice::EnumCards(GtCardCallback callback, void* user)
{
    if (!callback)
        return false;
    callback(kCard, user);
    return true;
}

bool GtNullDevice::Open(const char* card)
{
    // A null or empty name picks the only card. A wrong name also closes a device opened before,
    // as the flag is overwritten.
    m_open = !card || !*card || std::strcmp(card, kCard) == 0;
    return m_open;
}

bool GtNullDevice::EnumResolutions(GtResolutionCallback callback, void* user, int)
{
    if (!m_open || !callback)
        return false;
    for (int id = 0; id < kModes; ++id) {
        GtResolution mode = Mode(id);
        // A callback returning false ends the listing early, which still counts as success.
        if (!callback(&mode, user))
            break;
    }
    return true;
}

int GtNullDevice::FindResolution(int width, int height, int bitsPerPixel)
{
    if (!m_open)
        return -1;
    for (int id = 0; id < kModes; ++id) {
        const GtResolution mode = Mode(id);
        // A depth of 0 matches either one, so the 16-bit mode, listed first, wins: 800x600 at 0
        // returns id 3.
        if (mode.width == width && mode.height == height && (bitsPerPixel == 0 || mode.bitsPerPixel == bitsPerPixel))
            return mode.id;
    }
    return -1;
}

GtScreen* GtNullDevice::CreateScreen(int modeId, pl::Window*)
{
    if (!m_open || modeId < 1 || modeId > kModes)
        return nullptr;
    return new GtNullDeviceScreen(Mode(modeId - 1));
}

int GtNullDevice::GetTextureFormats(int* formats, int max)
{
    if (!formats || max < 1)
        return 0;
    formats[0] = GT_FMT_ARGB8888;
    return 1;
}

bool GtNullDevice::LoadTexture(GtTexture*) { return true; }

void GtNullDevice::UnloadTexture(GtTexture*) {}
