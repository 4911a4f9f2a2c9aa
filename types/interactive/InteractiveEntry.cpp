// The plug-in's two exports. Its three interactive classes are built in,
// but the entry registers no type: none of them reaches the type database.
#include "voengine/core/types/NfPlugin.h"

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;

NF_EXPORT bool typeCreate(NfDatabase*, void*, const char*) { return true; }
}
