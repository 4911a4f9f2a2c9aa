/*
 * Ties a catalogue entry to a scene node and turns the pair into level records. An object joins
 * its list on construction, before it has a node; CreateNode makes or replaces that node, and the
 * methods that read or move it check for null first. The object deletes its node, while list and
 * entry are borrowed, and the list must outlive it because the destructor relinks it. WriteChunk
 * and Checksum work from the same GetRecord fields.
 */
#include "editors/house/objects/LevelObject.h"

#include "editors/house/objects/BrokenPieces.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/mission/files/VoLevelRecords.h"

namespace {
// The search light's scene carries its light beam, which the editor leaves
// out.
constexpr const char* kSearchLight = "GuSearchlight";
} // namespace

LevelObject::LevelObject(LevelObjectList& list, ObjectCatalogEntry* entry)
    : m_list(list), m_entry(entry), m_id(list.TakeObjectId())
{
    // m_prev stays null, which marks this object as the head.
    m_next = list.m_head;
    if (m_next)
        m_next->m_prev = this;
    list.m_head = this;
}

LevelObject::~LevelObject()
{
    if (m_node)
        m_node->DeleteHierarchy();
    // Without a predecessor this is the head, so the list itself must move on;
    // LevelObjectList::DeleteAll relies on that to end.
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_list.m_head = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
}

EkNamedSrtNode* LevelObject::CreateNode(EkRoom* room)
{
    if (!m_entry || !room)
        return nullptr;
    if (!m_entry->IsLoaded() && !m_entry->Load())
        return nullptr;
    EkBlueprint* blueprint = m_entry->GetBlueprint();
    if (!blueprint)
        return nullptr;
    // Instanced in the world when the room has one; SetRoom below then assigns the room asked for.
    EkNamedSrtNode* node = blueprint->MakeInstance(room->GetWorld() ? static_cast<EkRoom*>(room->GetWorld()) : room, true);
    if (!node)
        return nullptr;
    // The former node goes only once the new one exists, so a failed call leaves the object as it
    // was.
    if (m_node)
        m_node->DeleteHierarchy();
    m_node = node;
    // Pruned first, so that the unwanted pieces are gone before ids are given and the BSP is
    // built.
    brokenpieces::Prune(node, m_entry->IsNamed(kSearchLight));
    node->Unhide(true);
    node->SetObjectID(m_id, true);
    node->CreateDynamicBsp(true);
    node->EnableDynamicBsp(true);
    node->SetRoom(room, true);
    node->NotifyChange();
    return node;
}

EkCoord3d LevelObject::GetCentre() const
{
    if (!m_node)
        return EkCoord3d(0.0f, 0.0f, 0.0f);
    EkMatrixRot rot;
    m_node->GetRotation(rot);
    const EkCoord3d c = m_entry ? m_entry->GetBoxCentre() : EkCoord3d(0.0f, 0.0f, 0.0f);
    // The rows are the node's axes: unrotated at (10, 0, 5) with box centre (0, 2, 0), the result
    // is (10, 2, 5).
    return m_node->localPos + rot.row0 * c.x + rot.row1 * c.y + rot.row2 * c.z;
}

void LevelObject::SavePlacement()
{
    if (!m_node)
        return;
    m_node->GetWorldRelation();
    m_savedPosition = m_node->world.pos;
    // Set after the position is copied, so that the node's own room is the one kept.
    m_savedPosition.room = m_node->GetRoom();
    m_savedRotation = m_node->world;
    m_saved = 1;
}

bool LevelObject::RestorePlacement()
{
    if (!m_node || !m_saved)
        return false;
    m_node->localPos = m_savedPosition;
    m_node->localRot = m_savedRotation;
    m_node->SetMatrixRotation();
    m_node->SetRoom(m_savedPosition.room, false);
    EkColorFltA none(0.0f, 0.0f, 0.0f, 0.0f);
    m_node->SetColor(none, true);
    m_node->NotifyChange();
    // m_saved stays set, so the same placement can be restored again.
    return true;
}

bool LevelObject::GetRecord(VoLevelObjectRecord* record)
{
    if (!m_node || !m_entry)
        return false;
    record->pos[0] = m_node->localPos.x;
    record->pos[1] = m_node->localPos.y;
    record->pos[2] = m_node->localPos.z;
    EkMatrixRot rot;
    m_node->GetRotation(rot);
    EkAxisRot angles;
    angles.FromMatrixRot(rot);
    record->angles[0] = angles.x;
    record->angles[1] = angles.y;
    record->angles[2] = angles.z;
    const EkRoom* room = m_node->GetRoom();
    // A missing room or name is stored as empty text, since a std::string cannot be assigned a
    // null pointer.
    record->room = room && room->name.GetName() ? room->name.GetName() : "";
    record->path = m_entry->GetPath();
    return true;
}

std::unique_ptr<VoChunk> LevelObject::WriteChunk()
{
    VoLevelObjectRecord record;
    if (!GetRecord(&record))
        return nullptr;
    return volevel::WriteObject(record);
}

int32_t LevelObject::Checksum()
{
    VoLevelObjectRecord record;
    return GetRecord(&record) ? volevel::ObjectSum(record) : 0;
}

const char* LevelObject::InfoText(bool)
{
    if (!m_entry)
        return nullptr;
    m_infoText = m_entry->GetDisplayName();
    return m_infoText.c_str();
}
