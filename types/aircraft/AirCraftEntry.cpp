// The plug-in's two exports: the interface version and the entry that
// registers the four aircraft types with the type database.
#include "types/aircraft/AirCraftType.h"
#include "voengine/core/types/NfPlugin.h"

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;

NF_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    for (const AirCraftModel& model : kAirCraftModels) {
        AirCraftType* type = new AirCraftType(database, model);
        type->SetModulePath(path);
        type->SetModule(module);
    }
    return true;
}
}
