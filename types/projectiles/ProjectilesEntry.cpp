// The weapon plug-in's entry: the framework loads "Projectiles.type" and
// calls typeCreate, which registers the weapon and ammunition types.
#include "WpRegistry.h"

#define VO_EXPORT __attribute__((visibility("default")))

extern "C" {
VO_EXPORT int nfVersion = 101;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    wp::RegisterTypes(database, module, path);
    return true;
}
}
