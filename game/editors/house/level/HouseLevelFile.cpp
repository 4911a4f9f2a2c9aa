/*
 * Writes the editor's placed objects to a level file with its script, and puts them back from such
 * a file. SaveLevelFile gathers the list through Collect and then exports the script under the
 * same base name. LoadLevelFile reads the records, for a full load has the house loaded first, and
 * then adds one object or unit per record, with Place setting its node. Saving and loading objects
 * alone need a world given earlier through SetWorld, while a full load relies on the loadWorld
 * callback for it. The states of interactive objects pass through callbacks that may be unset.
 */
#include "editors/house/level/HouseLevelFile.h"

#include "editors/house/objects/LevelModel.h"
#include "editors/house/objects/LevelObject.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalog.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkName.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoUserLevel.h"

namespace {

constexpr const char* kSavingText = "Saving house";
// A unit's default name is "model" and its number.
constexpr size_t kModelPrefixLength = 5;
constexpr int kPercent = 100;
constexpr int kWorldShare = 50;

// The loading screen for as long as the save or load runs (none without a
// framework root, as in the tests).
class ProgressScope {
public:
    // The root is looked up once and kept, so the destructor ends the progress display exactly
    // when the constructor began it.
    ProgressScope() : m_main(NfMain::Get())
    {
        if (m_main)
            ProgressInit(m_main, nullptr);
    }
    ~ProgressScope()
    {
        if (m_main)
            ProgressExit();
    }
    // A copy would call ProgressExit a second time.
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Step k of total becomes a whole percentage: 3 of 8 gives 300 / 8 = 37. A total of 0 gives 0
    // instead of a division by zero, and the 64-bit product cannot overflow.
    void Update(int k, int total, const char* text) const
    {
        if (m_main)
            ProgressUpdate(total > 0 ? int(int64_t(k) * kPercent / total) : 0, text);
    }
    void Range(int start, int end) const
    {
        if (m_main)
            ProgressRange(start, end);
    }

private:
    NfMain* m_main;
};

// A missing node, a node outside any room and a room without a name all give an empty string, so
// no null pointer reaches std::string.
std::string RoomName(const EkNamedSrtNode* node)
{
    const EkRoom* room = node ? node->GetRoom() : nullptr;
    return room && room->name.GetName() ? room->name.GetName() : "";
}

} // namespace

HouseLevelFile::HouseLevelFile(LevelObjectList& objects, ObjectCatalog& catalog)
    : m_objects(objects), m_catalog(catalog)
{
}

// The level path belongs to the previous world's level, so it is emptied here; LoadLevelFile has
// to set it again afterwards.
void HouseLevelFile::SetWorld(EkWorld* world, const std::string& worldPath)
{
    m_world = world;
    m_worldPath = worldPath;
    m_levelPath.clear();
}

// Each listed object yields an entry, even one that cannot give a record, which is marked
// kNoRecord. The number of entries therefore equals the length of the list.
void HouseLevelFile::Collect(VoUserLevel* level)
{
    level->house = m_worldPath;
    level->objects.clear();
    for (LevelObject* o = m_objects.GetFirst(); o; o = o->GetNext()) {
        VoUserLevel::Placed p;
        if (LevelModel* m = o->AsModel())
            p.kind = m->GetModelRecord(&p.record) ? VoUserLevel::Placed::kModel : VoUserLevel::Placed::kNoRecord;
        else
            p.kind = o->GetRecord(&p.record) ? VoUserLevel::Placed::kObject : VoUserLevel::Placed::kNoRecord;
        level->objects.push_back(std::move(p));
    }
    level->interactives = interactiveStates ? interactiveStates() : std::vector<VoInteractiveRecord>();
}

// Unlike Collect, this leaves out plain objects and units without a node or a record. Position and
// angles come from the record, the room from the node and the other settings from the unit itself.
void HouseLevelFile::CollectScript(const std::string& baseName, VoLevelScript* script)
{
    script->levelName = baseName;
    script->cheatPlacePickups = cheatPlacePickups;
    script->units.clear();
    for (LevelObject* o = m_objects.GetFirst(); o; o = o->GetNext()) {
        LevelModel* m = o->AsModel();
        VoLevelModelRecord r;
        if (!m || !m->GetNode() || !m->GetModelRecord(&r))
            continue;
        VoLevelScript::Unit u;
        u.type = m->GetEntry()->BaseName();
        u.name = m->GetName();
        u.room = RoomName(m->GetNode());
        for (int i = 0; i < 3; ++i) {
            u.pos[i] = r.pos[i];
            u.angles[i] = r.angles[i];
        }
        u.squad = m->GetSquad();
        u.pickup = m->GetPickup();
        u.team = m->team;
        u.rank = m->rank;
        u.aiOn = m->aiOn;
        u.stayInRoom = m->stayInRoom;
        u.aggression = m->aggression;
        u.pickupPrio = m->pickupPrio;
        u.attackPrio = m->attackPrio;
        script->units.push_back(std::move(u));
    }
    script->interactives = interactiveStates ? interactiveStates() : std::vector<VoInteractiveRecord>();
}

bool HouseLevelFile::ExportLevelScript(const std::string& baseName)
{
    VoLevelScript script;
    CollectScript(baseName, &script);
    return script.Write(VoUserLevel::PathOf(baseName, ".vos"));
}

// The level file is written before its script, so a false result can mean that the level is
// already on disk and just the script failed.
bool HouseLevelFile::SaveLevelFile(const char* path)
{
    if (!path || !*path || m_worldPath.empty() || !m_world)
        return false;
    const std::string base = VoUserLevel::BaseName(path);
    // The base name also becomes the script's name and file name, so it is checked before anything
    // is written.
    if (!VoLevelScript::IsLevelName(base)) {
        NfPrintError("%s: a level's name is letters, digits and _ (at most %u)", path,
                     unsigned(VoLevelScript::kMaxLevelName));
        return false;
    }
    ProgressScope progress;
    progress.Update(0, 1, kSavingText);
    VoUserLevel level;
    Collect(&level);
    const int total = int(level.objects.size());
    for (int k = 0; k < total; ++k)
        progress.Update(k, total, kSavingText);
    m_levelPath = path;
    if (!level.Save(path)) {
        NfPrintError("%s: the level cannot be written", path);
        return false;
    }
    if (!ExportLevelScript(base)) {
        NfPrintError("%s: the level's script cannot be written", VoUserLevel::PathOf(base, ".vos").c_str());
        return false;
    }
    return true;
}

// With full set, the house and the interactive states come from the file too; otherwise the file's
// objects are added to the current world and those two are ignored.
bool HouseLevelFile::LoadLevelFile(const char* path, bool full)
{
    if (!path)
        return false;
    m_levelPath = path;
    VoChunkContainer file;
    if (!file.Read(path))
        return false;
    VoUserLevel level;
    level.Read(file);
    ProgressScope progress;
    if (full) {
        if (level.house.empty())
            return false;
        // The house path is whatever text the file holds, so it is checked before loadWorld is
        // asked to open it.
        if (!VoUserLevel::IsHousePath(level.house)) {
            NfPrintError("%s: the house %s is not a world of %s", path, level.house.c_str(), VoUserLevel::kWorldFolder);
            return false;
        }
        // Loading the world reports within the first half of the bar, 0 to 50, and placing the
        // objects within the second, 50 to 100.
        progress.Range(0, kWorldShare);
        // The callback has to lead to SetWorld; m_world is tested after it because the rooms for
        // the records are looked up there.
        if (!loadWorld || !loadWorld(level.house) || !m_world)
            return false;
        progress.Range(kWorldShare, kPercent);
        // SetWorld emptied the path if loadWorld came through it, so it is stored once more.
        m_levelPath = path;
        if (applyInteractiveStates)
            applyInteractiveStates(level.interactives);
    }
    if (!m_world)
        return false;
    const int total = int(level.objects.size());
    const std::string furnishing = std::string("Furnishing ") + path;
    for (int k = 0; k < total; ++k) {
        const VoUserLevel::Placed& p = level.objects[size_t(k)];
        // The results are not needed: a record whose room or catalog entry is missing is passed
        // over and the load goes on with the next.
        if (p.kind == VoUserLevel::Placed::kModel)
            AddModelFromRecord(p.record);
        else
            AddObjectFromRecord(p.record);
        progress.Update(k, total, furnishing.c_str());
    }
    return true;
}

// Returns false when no node could be created and leaves the object's fate to the caller. The
// matrix update and the change notice follow the new position and rotation, and SavePlacement
// comes last, once both are set.
bool HouseLevelFile::Place(LevelObject& object, const VoLevelObjectRecord& record, EkRoom* room)
{
    EkNamedSrtNode* node = object.CreateNode(room);
    if (!node)
        return false;
    node->localPos = EkCoord3d(record.pos[0], record.pos[1], record.pos[2]);
    EkAxisRot angles;
    angles.Set(record.angles[0], record.angles[1], record.angles[2]);
    EkMatrixRot rot;
    rot.RotateByAxisRot(angles);
    node->localRot = rot;
    node->SetMatrixRotation();
    node->NotifyChange();
    object.SavePlacement();
    return true;
}

// Returns null without a world, which both Add methods treat like an unknown room.
EkRoom* HouseLevelFile::FindRoom(const std::string& name) const
{
    if (!m_world)
        return nullptr;
    EkName roomName;
    roomName.SetName(name.c_str());
    return m_world->GetRoomByName(roomName);
}

// Room and catalog entry are found before the object is created, so a failed lookup leaves nothing
// to undo. An object that gets no node is deleted again, whereas AddModelFromRecord keeps such a
// unit.
LevelObject* HouseLevelFile::AddObjectFromRecord(const VoLevelObjectRecord& record)
{
    EkRoom* room = FindRoom(record.room);
    if (!room)
        return nullptr;
    ObjectCatalogEntry* entry = m_catalog.FindByPath(record.path, false);
    if (!entry)
        return nullptr;
    auto* object = new LevelObject(m_objects, entry);
    if (!Place(*object, record, room)) {
        delete object;
        return nullptr;
    }
    return object;
}

LevelModel* HouseLevelFile::AddModelFromRecord(const VoLevelModelRecord& record)
{
    EkRoom* room = FindRoom(record.room);
    if (!room)
        return nullptr;
    ObjectCatalogEntry* entry = m_catalog.FindByPath(record.path, true);
    if (!entry)
        return nullptr;
    auto* model = new LevelModel(m_objects, entry);
    model->ApplyRecord(record);
    // A unit without a node stays listed: it keeps its settings for the
    // next save, which counts it.
    Place(*model, record, room);
    // Keeps later default names from repeating a loaded one: "model12" gives 12 after the
    // five-letter prefix, and the counter is raised past it. A name of five characters or fewer
    // has no room for a number and is skipped.
    if (record.name.size() > kModelPrefixLength)
        m_objects.RaiseModelCounterPast(volevel::LeadingInt(record.name.c_str() + kModelPrefixLength));
    return model;
}
