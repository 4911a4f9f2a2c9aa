#pragma once
#include "ek/scene/file/EkLoadedEntity.h"

class EkMaterial;

// The index record of a loaded material.
class EkLoadedMaterial : public EkLoadedEntity {
public:
    EkLoadedMaterial(EkLoadedScene* scene, EkMaterial* thing, int reference);
};
