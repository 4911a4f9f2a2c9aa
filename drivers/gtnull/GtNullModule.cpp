// The module's exports: the interface version, the driver's name and the
// device factory the engine's loader calls.
#include "drivers/gtnull/GtNullDevice.h"

extern "C" {

__attribute__((visibility("default"))) int32_t dllVer = GT_DLL_VERSION;
__attribute__((visibility("default"))) char dllName[] = "Null";

__attribute__((visibility("default"))) GtDevice* dllCreate(void* module, pl::Window*)
{
    return new GtNullDevice(module);
}

} // extern "C"
