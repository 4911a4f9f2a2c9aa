#pragma once
#include "ek/scene/file/EkLoadedEntity.h"

class EkNull;

// The index record of a loaded null.
class EkLoadedNull : public EkLoadedEntity {
public:
    EkLoadedNull(EkLoadedScene* scene, EkNull* thing, int reference);
};
