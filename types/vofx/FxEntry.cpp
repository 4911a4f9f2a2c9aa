// The plug-in's two exports: the interface version and the entry that
// registers the effect types with the type database.
#include "types/vofx/FxTypes.h"

#define VOFX_EXPORT __attribute__((visibility("default")))

extern "C" {
VOFX_EXPORT int nfVersion = 101;

VOFX_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    FxCreateTypes(database, module, path);
    return true;
}
}
