// The plug-in kept for water units: its two exports, registering nothing.
#include "voengine/core/types/NfPlugin.h"

extern "C" {
NF_EXPORT int nfVersion = nfmodule::kVersion;

NF_EXPORT bool typeCreate(NfDatabase*, void*, const char*) { return true; }
}
