// The plug-in kept for water units: its two exports, registering nothing.
#define SEAFORCE_EXPORT __attribute__((visibility("default")))

class NfDatabase;

extern "C" {
SEAFORCE_EXPORT int nfVersion = 101;

SEAFORCE_EXPORT bool typeCreate(NfDatabase*, void*, const char*) { return true; }
}
