// Stand-ins for the built-in scenery types that the demo house places:
// doors and light switches whose instances take the name of their null
// (EVENT_SETNAME) and do nothing else.
#include "TestPlugin.h"

extern "C" {
VO_EXPORT int nfVersion = 101;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    new testplugin::Type(database, "IaDoor", module, path);
    new testplugin::Type(database, "IaLightSwitch", module, path);
    return true;
}
}
