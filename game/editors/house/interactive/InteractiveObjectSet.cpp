/*
 * Ties the house world's placement nulls to the saved records of a level. Create builds the list
 * first; ApplyStates then matches records to objects by type and actor name, and States reads the
 * list back out. The objects hold bare pointers to the world's nulls and Animate writes through
 * them, so the set must be cleared or rebuilt before that world goes.
 */
#include "editors/house/interactive/InteractiveObjectSet.h"

#include "editors/house/objects/HouseObjectIds.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <strings.h>

void InteractiveObjectSet::Create(EkWorld* world, HouseObjectIds& ids)
{
    // Comes before the world test, so even a null world empties the set and moves the generation
    // on.
    Clear();
    if (!world)
        return;
    for (EkNull* n = world->GetNextGlobalNull(nullptr); n; n = world->GetNextGlobalNull(n)) {
        std::string type;
        if (!n->userData || n->userDataSize < 4 ||
            VoPlacementRecord::Identify(n->userData, n->userDataSize, &type) != VoPlacementRecord::kPlacement)
            continue;
        // Only a type the editor knows takes an id.
        if (InteractiveObject::IsKnownType(type))
            m_objects.push_back(InteractiveObject::Create(n, type, ids.Next()));
    }
}

void InteractiveObjectSet::ApplyStates(const std::vector<VoInteractiveRecord>& records)
{
    // Objects that share type and actor each get the record, since nothing stops the inner loop at
    // the first match.
    for (const VoInteractiveRecord& r : records)
        for (const auto& object : m_objects)
            if (!strcasecmp(r.type.c_str(), object->GetType().c_str()) &&
                !strcasecmp(r.actor.c_str(), object->GetActor().c_str()))
                object->ApplyValues(r.values);
}

void InteractiveObjectSet::LoadStates(VoChunkContainer& level)
{
    std::vector<VoInteractiveRecord> records;
    for (VoChunk* c = level.GetChunkByID(volevel::InteractiveId()); c; c = level.GetChunkByID(volevel::InteractiveId(), c)) {
        VoInteractiveRecord r;
        if (volevel::ReadInteractive(c, &r))
            records.push_back(std::move(r));
    }
    ApplyStates(records);
}

std::vector<VoInteractiveRecord> InteractiveObjectSet::States() const
{
    std::vector<VoInteractiveRecord> out;
    // An object that matched no record is written too, with the state it started with.
    for (const auto& object : m_objects)
        out.push_back(object->Record());
    return out;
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
