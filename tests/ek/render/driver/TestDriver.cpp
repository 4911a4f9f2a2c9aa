// A render driver for the loader tests. One source, built several times:
// TEST_DRIVER_GOOD is a working driver, the others each break one rule.
#include <cstring>

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"

namespace {
class TestDriverDevice : public GtDevice {
public:
    // Keeps the handle that dllCreate was given in the device's module field.
    explicit TestDriverDevice(void* handle) { module = handle; }

    bool EnumCards(GtCardCallback callback, void* user) override
    {
        callback("Test Card", user);
        return true;
    }
    bool Open(const char* card) override { return card && std::strcmp(card, "Test Card") == 0; }
    bool EnumResolutions(GtResolutionCallback callback, void* user, int) override
    {
        // The first number of a mode is its index, and FindResolution must return the same one: 0
        // for 640 x 480, 1 for 800 x 600.
        GtResolution modes[2] = {{0, 640, 480, 640.0f, 480.0f, 16, 0}, {1, 800, 600, 800.0f, 600.0f, 32, 0}};
        for (GtResolution& mode : modes)
            if (!callback(&mode, user))
                break;
        return true;
    }
    int FindResolution(int width, int height, int bits) override
    {
        // A depth of 0 accepts the mode whatever its bits; any other depth has to match exactly.
        if (width == 640 && height == 480 && (bits == 0 || bits == 16))
            return 0;
        if (width == 800 && height == 600 && (bits == 0 || bits == 32))
            return 1;
        return -1;
    }
    GtScreen* CreateScreen(int, pl::Window*) override { return nullptr; }
    int GetTextureFormats(int* formats, int max) override
    {
        // Without room for one entry nothing is written and the count is 0.
        if (max < 1)
            return 0;
        formats[0] = GT_FMT_ARGB8888;
        return 1;
    }
    bool LoadTexture(GtTexture*) override { return true; }
    void UnloadTexture(GtTexture*) override {}
};
} // namespace

extern "C" {

#if defined(TEST_DRIVER_OLD_VERSION)
__attribute__((visibility("default"))) int32_t dllVer = 58;
#else
// The names are exported with C linkage, so that they can be looked up by plain name even when the
// build hides symbols by default.
__attribute__((visibility("default"))) int32_t dllVer = GT_DLL_VERSION;
#endif

__attribute__((visibility("default"))) char dllName[] = "Test Driver";

#if !defined(TEST_DRIVER_NO_CREATE)
__attribute__((visibility("default"))) GtDevice* dllCreate(void* module, pl::Window*)
{
#if defined(TEST_DRIVER_NULL_CREATE)
    (void)module;
    // This build has the entry point but makes no device, unlike the build that leaves dllCreate
    // out altogether.
    return nullptr;
#else
    return new TestDriverDevice(module);
#endif
}
#endif

} // extern "C"
