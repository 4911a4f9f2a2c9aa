// The plug-in's two exports: the interface version and the entry that
// registers the effect types with the type database.
#include "types/vofx/FxTypes.h"
#include "voengine/core/types/NfPlugin.h"

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;

NF_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    FxCreateTypes(database, module, path);
    return true;
}
}
