// The weapon plug-in's two exports: the interface version and the entry
// that registers the weapon and ammunition types with the type database.
#include "types/projectiles/WpRegistry.h"
#include "voengine/core/types/NfPlugin.h"

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;

NF_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    wp::RegisterTypes(database, module, path);
    return true;
}
}
