// The plug-in's two exports. Its three interactive classes are built in,
// but the entry registers no type: none of them reaches the type database.
#define INTERACTIVE_EXPORT __attribute__((visibility("default")))

class NfDatabase;

extern "C" {
INTERACTIVE_EXPORT int nfVersion = 101;

INTERACTIVE_EXPORT bool typeCreate(NfDatabase*, void*, const char*) { return true; }
}
