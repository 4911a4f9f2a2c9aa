// A render driver for the framework's tests: named cards with fixed mode
// lists and a screen that draws nothing. Built in several variants (the
// compile definitions below) to try the driver setup's rules.
//   TEST_DRIVER_NAME     the exported display name (none when not defined)
//   TEST_DRIVER_VERSION  the exported interface version
//   TEST_DRIVER_BROKEN   cards are listed but none can be opened
//   TEST_DRIVER_SINGLE   one card with one mode
#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtResolution.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"

#include <cstring>
#include <vector>

namespace {

// A fixed list of cards and modes is served through the GtDevice interface, with no real hardware
// behind it. dllCreate makes the device, EnumCards names the cards, and Open must pick one before
// modes can be listed, found or turned into a screen. The id from FindResolution is what
// CreateScreen expects.
struct Card {
    const char* name;
    std::vector<GtResolution> modes;
};

GtResolution Mode(int id, int w, int h, int bits) { return GtResolution{id, w, h, float(w), float(h), bits, 0}; }

std::vector<Card> Cards()
{
#if defined(TEST_DRIVER_SINGLE)
    return {{"Only Card", {Mode(1, 640, 480, 16)}}};
#else
    // Ids are unique across both cards, so an id from one card is not found on the other.
    return {{"Card A", {Mode(1, 640, 480, 16), Mode(2, 640, 480, 32), Mode(3, 800, 600, 16), Mode(4, 1024, 768, 32)}},
            {"Card B", {Mode(11, 320, 240, 16), Mode(12, 640, 480, 16)}}};
#endif
}

class TestScreen : public GtScreen {
public:
    explicit TestScreen(const GtResolution& mode)
    {
        width = mode.width;
        height = mode.height;
        fwidth = float(mode.width);
        fheight = float(mode.height);
    }
};

class TestDevice : public GtDevice {
public:
    explicit TestDevice(void* handle)
    {
        module = handle;
        cards = Cards();
    }

    bool EnumCards(GtCardCallback callback, void* user) override
    {
        if (!callback)
            return false;
        // A callback that returns false ends the listing early, which still counts as success.
        for (const Card& c : cards)
            if (!callback(c.name, user))
                break;
        return true;
    }

    bool Open(const char* name) override
    {
#if defined(TEST_DRIVER_BROKEN)
        (void)name;
        return false;
#else
        for (const Card& c : cards)
            if (name && std::strcmp(c.name, name) == 0) {
                // This points into cards, which must not change after the constructor or the
                // pointer would dangle.
                card = &c;
                return true;
            }
        return false;
#endif
    }

    bool EnumResolutions(GtResolutionCallback callback, void* user, int) override
    {
        if (!card || !callback)
            return false;
        // Each mode is copied, so a callback that writes through its pointer leaves the stored
        // list alone. The pointer is good only during the call.
        for (GtResolution m : card->modes)
            if (!callback(&m, user))
                break;
        return true;
    }

    int FindResolution(int w, int h, int bits) override
    {
        if (!card)
            return -1;
        // Zero bits matches any depth and the first match wins: on Card A, 640x480 gives id 1 with
        // 0 bits and id 2 with 32.
        for (const GtResolution& m : card->modes)
            if (m.width == w && m.height == h && (bits == 0 || m.bitsPerPixel == bits))
                return m.id;
        return -1;
    }

    // Each call makes a new screen, and the device keeps no pointer to it.
    GtScreen* CreateScreen(int id, pl::Window*) override
    {
        if (!card)
            return nullptr;
        for (const GtResolution& m : card->modes)
            if (m.id == id)
                return new TestScreen(m);
        return nullptr;
    }

    int GetTextureFormats(int* formats, int max) override
    {
        if (!formats || max < 1)
            return 0;
        formats[0] = GT_FMT_ARGB8888;
        return 1;
    }

    bool LoadTexture(GtTexture*) override { return true; }
    void UnloadTexture(GtTexture*) override {}

private:
    std::vector<Card> cards;
    // Null until Open succeeds.
    const Card* card = nullptr;
};

} // namespace

extern "C" {

// C linkage and default visibility keep this name plain and exported, so it can be looked up in
// the built library.
__attribute__((visibility("default"))) int32_t dllVer = TEST_DRIVER_VERSION;
#if defined(TEST_DRIVER_NAME)
// As an array, the symbol's address is the text itself, not a pointer to it.
__attribute__((visibility("default"))) char dllName[] = TEST_DRIVER_NAME;
#endif

__attribute__((visibility("default"))) GtDevice* dllCreate(void* module, pl::Window*) { return new TestDevice(module); }

} // extern "C"
