#pragma once
#include "ek/scene/file/EkLoadedEntity.h"

class EkMesh;

// The index record of a loaded mesh.
class EkLoadedMesh : public EkLoadedEntity {
public:
    EkLoadedMesh(EkLoadedScene* scene, EkMesh* thing, int reference);
};
