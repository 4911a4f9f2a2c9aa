// The module's exports: the interface version, the driver's name and the
// device factory the engine's loader calls.
#include "drivers/gthal/GtD3DDevice.h"

extern "C" {

__attribute__((visibility("default"))) int32_t dllVer = GT_DLL_VERSION;
__attribute__((visibility("default"))) char dllName[] = "Direct3D";

// Null when DirectDraw lists no usable adapter; nothing is left allocated
// then and the loader frees the module.
__attribute__((visibility("default"))) GtDevice* dllCreate(void* module, pl::Window* window)
{
    return GtD3DDevice::Create(module, window);
}

} // extern "C"
