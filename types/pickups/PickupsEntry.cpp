// The plug-in's two exports: the interface version and the entry that
// registers the 28 pickup types with the type database.
#include "types/pickups/PuType.h"
#include "voengine/core/types/NfPlugin.h"

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;

NF_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    for (int i = 0; i < kPuRowCount; ++i) {
        PuType* type = new PuType(database, kPuRows[i]); // the database owns it
        type->SetModulePath(path);
        type->SetModule(module);
    }
    return true;
}
}
