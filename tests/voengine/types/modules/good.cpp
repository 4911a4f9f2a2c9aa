// A type plug-in of the right version with two types.
#include "TestPlugin.h"

extern "C" {
VO_EXPORT int nfVersion = 101;
// How many types of this module live (the tests read it to see the module
// unloaded with its last type).
VO_EXPORT int* liveTypes = &testplugin::g_liveTypes;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    new testplugin::Type(database, "TestCrate", module, path);
    new testplugin::Type(database, "TestBarrel", module, path);
    return true;
}
}
