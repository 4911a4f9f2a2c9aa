#pragma once
#include "voengine/mission/files/VoLevelRecords.h"

#include <functional>
#include <string>
#include <vector>

class EkRoom;
class EkWorld;
class LevelModel;
class LevelObject;
class LevelObjectList;
class ObjectCatalog;
class VoLevelScript;
class VoUserLevel;

// Saving and loading the level being edited: the placed objects of a house
// world as a user level (".level") with its level script (".vos") beside
// it. The house view owns one; it lends the world it shows, how to load
// another and its interactive objects' states.
class HouseLevelFile {
public:
    HouseLevelFile(LevelObjectList& objects, ObjectCatalog& catalog);

    // The world the objects are placed in and the path it was loaded from.
    void SetWorld(EkWorld* world, const std::string& worldPath);
    EkWorld* GetWorld() const { return m_world; }
    const std::string& GetWorldPath() const { return m_worldPath; }
    // The path of the level last saved or loaded; empty after a new world.
    const std::string& GetLevelPath() const { return m_levelPath; }
    void ForgetLevelPath() { m_levelPath.clear(); }

    // Loads the house world a level names (the view's LoadWorld, which
    // calls SetWorld); false when it fails.
    std::function<bool(const std::string& worldPath)> loadWorld;
    // The world's interactive objects in list order, and applying the
    // states a level stored to them.
    std::function<std::vector<VoInteractiveRecord>()> interactiveStates;
    std::function<void(const std::vector<VoInteractiveRecord>&)> applyInteractiveStates;
    // House-editor cheat 0: the script places pickups once.
    bool cheatPlacePickups = false;

    // Writes the level to path and its script "User\Save\Levels\<base>.vos";
    // false when there is no world, the base name is no level name (letters,
    // digits, "_", at most 50) or either file cannot be written.
    bool SaveLevelFile(const char* path);
    // Reads a level; with full, first loads the world it names (a safe path
    // in "Game\Worlds") and applies the interactive states. Records naming
    // a missing room or catalogue file are skipped.
    bool LoadLevelFile(const char* path, bool full);
    // Writes "User\Save\Levels\<baseName>.vos"; false when it cannot.
    bool ExportLevelScript(const std::string& baseName);

    // The level as records: the list's objects in order, the interactive
    // states; and the script made from them.
    void Collect(VoUserLevel* level);
    void CollectScript(const std::string& baseName, VoLevelScript* script);

    // Placing one record: the object (or unit) in the room the record names,
    // its catalogue entry looked up by path (with case for scenery, ignoring
    // it for units); null when the room or entry is missing or scenery gets
    // no node.
    LevelObject* AddObjectFromRecord(const VoLevelObjectRecord& record);
    LevelModel* AddModelFromRecord(const VoLevelModelRecord& record);

private:
    // The loaded world's room of that name; null without a world or room.
    EkRoom* FindRoom(const std::string& name) const;
    bool Place(LevelObject& object, const VoLevelObjectRecord& record, EkRoom* room);

    LevelObjectList& m_objects;
    ObjectCatalog& m_catalog;
    EkWorld* m_world = nullptr;
    std::string m_worldPath;
    std::string m_levelPath;
};
