#pragma once
#include "ek/scene/file/EkLoadedEntity.h"

class EkBlueprint;

// The index record of a loaded blueprint.
class EkLoadedBlueprint : public EkLoadedEntity {
public:
    EkLoadedBlueprint(EkLoadedScene* scene, EkBlueprint* thing, int reference);
};
