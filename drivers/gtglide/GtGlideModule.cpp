// The three exports every render driver has.
#include "drivers/gtglide/GtGlideDevice.h"

extern "C" {

__attribute__((visibility("default"))) int32_t dllVer = GT_DLL_VERSION;
__attribute__((visibility("default"))) char dllName[] = "3DFX (Glide2.x)";

// The window is not used: the screen gets its own at CreateScreen.
__attribute__((visibility("default"))) GtDevice* dllCreate(void* module, pl::Window*)
{
    auto* device = new GtGlideDevice(module);
    if (device->board < 0) {
        device->module = nullptr;   // the loader frees the module itself
        delete device;
        return nullptr;
    }
    return device;
}
}
