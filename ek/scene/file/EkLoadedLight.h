#pragma once
#include "ek/scene/file/EkLoadedEntity.h"

class EkLight;

// The index record of a loaded light.
class EkLoadedLight : public EkLoadedEntity {
public:
    EkLoadedLight(EkLoadedScene* scene, EkLight* thing, int reference);
};
