// A type plug-in of the right version without typeCreate.
#include "TestPlugin.h"

extern "C" {
VO_EXPORT int nfVersion = 101;
}
