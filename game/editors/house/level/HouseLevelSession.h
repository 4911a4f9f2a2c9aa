#pragma once
#include "editors/house/level/HouseLevelFile.h"

#include <functional>
#include <string>

class HouseView;
class ObjectCatalog;

// The level being edited in the house editor: the view's house world and
// placed objects saved to and loaded from a user level, a new level on
// another world, and the player's start marker the level needs. The level
// dialogs act through it.
class HouseLevelSession {
public:
    // The catalogue the placed objects refer to outlives the session.
    HouseLevelSession(HouseView& view, ObjectCatalog& catalog, std::function<bool(int)> cheatActive);

    // The file name a typed level name is saved under (blanks become "_"),
    // without folder or extension; empty when it is no level name.
    static std::string LevelName(const std::string& typed);

    bool IsCheatActive(int id) const { return m_cheatActive && m_cheatActive(id); }

    // A level path in "User\Save\Levels". full: its house world first, with
    // the interactive objects' states; else only its objects into the
    // current world.
    bool LoadLevel(const std::string& path, bool full);
    bool SaveLevel(const std::string& path);
    // An empty level on another house world.
    bool NewLevel(const std::string& worldPath);

    // A placed object is the player's start marker ("HeYellow").
    bool HasStartMarker() const;
    void AddStartMarker();
    // The level last saved or loaded; empty on a new level.
    const std::string& GetLevelPath() const;

    HouseLevelFile& GetFile() { return m_file; }

private:
    // Tells the file the world the view shows now.
    void WorldChanged();

    HouseView& m_view;
    ObjectCatalog& m_catalog;
    std::function<bool(int)> m_cheatActive;
    HouseLevelFile m_file;
};
