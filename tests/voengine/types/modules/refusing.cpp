// A type plug-in whose typeCreate makes a type and then gives up; the type
// must not outlive the module.
#include "TestPlugin.h"

extern "C" {
VO_EXPORT int nfVersion = 101;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    new testplugin::Type(database, "TestHalfMade", module, path);
    return false;
}
}
