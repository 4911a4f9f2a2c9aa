/*
 * Keeps one type's list of catalogue entries, counting them by a walk and deleting them before the
 * texture group they load with.
 */
#include "editors/house/objects/ObjectTypeGroup.h"

#include "editors/house/objects/ObjectCatalogEntry.h"
#include "ek/render/device/GtTextureGroup.h"

ObjectTypeGroup::ObjectTypeGroup(GtTextureGroup* textures, EkWorld* previewWorld)
    : m_textures(textures), m_world(previewWorld)
{
}

ObjectTypeGroup::~ObjectTypeGroup()
{
    // Each entry's destructor unlinks it and moves m_first on, which ends the loop.
    while (m_first)
        delete m_first;
    delete m_textures;
}

int ObjectTypeGroup::Count() const
{
    int n = 0;
    for (const ObjectCatalogEntry* e = m_first; e; e = e->GetNext())
        ++n;
    return n;
}
