#pragma once
#include "ek/scene/file/EkLoadedEntity.h"

class EkFog;

// The index record of a loaded fog volume.
class EkLoadedFog : public EkLoadedEntity {
public:
    EkLoadedFog(EkLoadedScene* scene, EkFog* thing, int reference);
};
