#include "ek/scene/EkLoadableEntity.h"

#include "ek/scene/EkLoadedEntity.h"

EkLoadableEntity::~EkLoadableEntity()
{
    delete record;
}
