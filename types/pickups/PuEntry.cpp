// The plug-in's two exports: the interface version and the entry that
// registers the 28 pickup types with the type database.
#include "types/pickups/PuType.h"

#define PICKUPS_EXPORT __attribute__((visibility("default")))

extern "C" {
PICKUPS_EXPORT int nfVersion = 101;

PICKUPS_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    for (int i = 0; i < kPuRowCount; ++i) {
        PuType* type = new PuType(database, kPuRows[i]); // the database owns it
        type->SetModulePath(path);
        type->SetModule(module);
    }
    return true;
}
}
