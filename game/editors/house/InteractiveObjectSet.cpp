/*
 * Keeps one editor object per recognised placement null of the house world. Create walks the nulls
 * and must come before LoadStates, which only fills objects that already exist; Animate and
 * FindById then work on the same list.
 */
#include "editors/house/InteractiveObjectSet.h"

#include "editors/house/HouseObjectIds.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <strings.h>

namespace {
const int kIaob = VoChunk::MakeID("IAOB");
} // namespace

void InteractiveObjectSet::Create(EkWorld* world, HouseObjectIds& ids)
{
    // Cleared before the world is tested, so a null world leaves an empty set.
    m_objects.clear();
    if (!world)
        return;
    for (EkNull* n = world->GetNextGlobalNull(nullptr); n; n = world->GetNextGlobalNull(n)) {
        std::string type;
        // Data shorter than 4 bytes is passed over before Identify looks at it; only a placement
        // record goes on, with its type name in type.
        if (!n->userData || n->userDataSize < 4 ||
            VoPlacementRecord::Identify(n->userData, n->userDataSize, &type) != VoPlacementRecord::kPlacement)
            continue;
        // Only a type the editor knows takes an id.
        if (InteractiveObject::IsKnownType(type))
            m_objects.push_back(InteractiveObject::Create(n, type, ids.Next()));
    }
}

void InteractiveObjectSet::LoadStates(VoChunkContainer& level)
{
    for (VoChunk* c = level.GetChunkByID(kIaob); c; c = level.GetChunkByID(kIaob, c)) {
        c->InitReadPtr();
        const std::string type = c->ReadString();
        const std::string actor = c->ReadString();
        // There is no stop at the first hit: objects that share type and actor all take the
        // record, and a later matching record is read over an earlier one.
        for (const auto& object : m_objects)
            if (!strcasecmp(type.c_str(), object->GetType().c_str()) &&
                !strcasecmp(actor.c_str(), object->GetActor().c_str())) {
                // Each object reads from just after the names.
                c->InitReadPtr();
                c->ReadString();
                c->ReadString();
                object->ReadChunk(*c);
            }
    }
}

void InteractiveObjectSet::Animate(float seconds)
{
    for (const auto& object : m_objects)
        object->Animate(seconds);
}

InteractiveObject* InteractiveObjectSet::FindById(uint32_t id) const
{
    for (const auto& object : m_objects)
        if (object->GetId() == id)
            return object.get();
    return nullptr;
}
