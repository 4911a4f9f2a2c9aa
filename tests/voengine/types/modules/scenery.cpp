// Stand-ins for what the built-in house scenery asks of the effect
// plug-ins: the fire a flammable object starts ("FxFire"), made by name and
// configured by events, which the stand-in takes and ignores.
#include "TestPlugin.h"

extern "C" {
VO_EXPORT int nfVersion = 101;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    new testplugin::Type(database, "FxFire", module, path);
    return true;
}
}
