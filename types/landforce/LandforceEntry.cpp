// The plug-in's two exports: the interface version and the entry that
// registers the four ground-unit types with the type database.
#include "types/landforce/GuUnitTypes.h"
#include "voengine/core/types/NfPlugin.h"

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;

NF_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    // Nothing is loaded here: a type loads when its first unit is made.
    for (const GuTypeEntry& entry : kGuTypes) {
        LandforceType* type = MakeGuType(database, entry);
        if (!type)
            continue;
        type->SetModulePath(path);
        type->SetModule(module);
    }
    return true;
}
}
