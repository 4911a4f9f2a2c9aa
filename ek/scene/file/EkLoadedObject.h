#pragma once
#include "ek/scene/file/EkLoadedEntity.h"

class EkObject;

// The index record of a loaded object.
class EkLoadedObject : public EkLoadedEntity {
public:
    EkLoadedObject(EkLoadedScene* scene, EkObject* thing, int reference);
};
