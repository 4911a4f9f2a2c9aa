#pragma once
// A mission's named places are the mission's own list nodes now; this name
// stays for the framework code that includes it by its old place.
#include "voengine/mission/NfLocation.h"
