#pragma once
#include "ek/scene/EkCoord3d.h"

class EkRoom;

// A named place of a mission: a point and the room it lies in.
struct NfLocation {
    EkCoord3d position;
    EkRoom* room = nullptr;
};
