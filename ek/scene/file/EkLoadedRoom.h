#pragma once
#include "ek/scene/file/EkLoadedEntity.h"

class EkRoom;

// The index record of a loaded room.
class EkLoadedRoom : public EkLoadedEntity {
public:
    EkLoadedRoom(EkLoadedScene* scene, EkRoom* thing, int reference);
};
