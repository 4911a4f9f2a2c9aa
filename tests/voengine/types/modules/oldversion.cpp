// A type plug-in of another version. Its static constructor leaves a mark in
// the environment: it must never run, since the version is read from the
// file before the module is loaded.
#include "TestPlugin.h"

#include <cstdlib>

namespace {
struct Mark {
    Mark() { setenv("VO_TEST_OLD_MODULE_RAN", "1", 1); }
} mark;
} // namespace

extern "C" {
VO_EXPORT int nfVersion = 100;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    new testplugin::Type(database, "TestOld", module, path);
    return true;
}
}
