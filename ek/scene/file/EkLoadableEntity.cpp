/*
 * Deletes a thing's record with it, or hands the record on when the thing moves.
 */
#include "ek/scene/file/EkLoadableEntity.h"

#include "ek/scene/file/EkLoadedEntity.h"

EkLoadableEntity::~EkLoadableEntity()
{
    delete record;
}

void EkLoadableEntity::PassRecordTo(EkLoadableEntity& to, EkName& toName, EkNamedSrtNode* toNode)
{
    if (record)
        record->Rebind(&to, &toName, toNode);
}
