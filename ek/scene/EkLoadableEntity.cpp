/*
 * Deletes an entity's record along with it; PassRecordTo rebinds the record, if any, to another
 * entity.
 */
#include "ek/scene/EkLoadableEntity.h"

#include "ek/scene/EkLoadedEntity.h"

EkLoadableEntity::~EkLoadableEntity()
{
    delete record;
}

void EkLoadableEntity::PassRecordTo(EkLoadableEntity& to, EkName& toName, EkNamedSrtNode* toNode)
{
    if (record)
        record->Rebind(&to, &toName, toNode);
}
