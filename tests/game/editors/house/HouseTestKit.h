/*
 * Gives each test a scratch folder with files written into it, a catalogue scanned from them, and
 * a HouseLevelFile bound to the object list, the catalogue and a house built in memory. SetUp has
 * a fixed order: the files must exist before the scan, and the catalogue before the level file
 * that refers to it. The level file's hooks are lambdas that read and fill plain vectors, so a
 * test can feed and inspect them without a house view. Objects are placed through catalogue
 * entries, and TearDown removes them before the catalogue.
 */
#pragma once
// A small house for the editor's data layer: a world of two rooms, a scene
// file of objects (one with the pieces of its broken state) and a
// catalogue of ".object" files in the four folders, on a data root of the
// test's own.
#include "editors/house/level/HouseLevelFile.h"
#include "editors/house/objects/LevelModel.h"
#include "editors/house/objects/LevelObject.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalog.h"
#include "editors/house/objects/ObjectCatalogEntry.h"

#include "HouseSceneKit.h"
#include "platform/ScratchDir.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace housetest {

class HouseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_TRUE(WriteScene());
        ASSERT_TRUE(WriteCatalog());
        house = new EkWorld(&root);
        for (const char* name : {"livingroom", "hall"})
            house->CreateRoom()->name.SetName(name);
        preview = new EkWorld(&root);
        catalog = std::make_unique<ObjectCatalog>(&bank, preview);
        catalog->AddStandardFolders();
        // The count is tied to what WriteCatalog writes: adding or removing an entry there means
        // changing it here.
        ASSERT_EQ(catalog->Scan(), 9);
        file = std::make_unique<HouseLevelFile>(list, *catalog);
        file->SetWorld(house, "Game\\Worlds\\test.world");
        // No world is read: the path is noted and the same house is bound again under it. The
        // result is always true, so a failed load needs a hook of the test's own.
        file->loadWorld = [this](const std::string& path) {
            loadedWorlds.push_back(path);
            file->SetWorld(house, path);
            return true;
        };
        // The vector is copied at the time of the call, so a test may fill it after SetUp.
        file->interactiveStates = [this] { return interactives; };
        file->applyInteractiveStates = [this](const std::vector<VoInteractiveRecord>& r) { applied = r; };
    }
    void TearDown() override
    {
        // The objects were made from catalogue entries, so they go while the catalogue still
        // stands. This also runs after a failed SetUp, where resetting an empty pointer does
        // nothing.
        list.DeleteAll();
        file.reset();
        catalog.reset();
    }

    EkRoom* Room(const char* name)
    {
        EkName n;
        n.SetName(name);
        return house->GetRoomByName(n);
    }
    // Searches the types in order and returns the first match, or null if no type has the name.
    ObjectCatalogEntry* Entry(const char* base)
    {
        for (int g = 0; g < kObjectTypeCount; ++g)
            for (ObjectCatalogEntry* e = catalog->GetEntries(ObjectType(g)); e; e = e->GetNext())
                if (e->IsNamed(base))
                    return e;
        return nullptr;
    }
    // A placed object at pos in room, not turned.
    LevelObject* Place(const char* base, const char* room, EkCoord3d pos)
    {
        ObjectCatalogEntry* e = Entry(base);
        if (!e)
            return nullptr;
        LevelObject* o = e->IsModel() ? new LevelModel(list, e) : new LevelObject(list, e);
        // Without a node the object is still returned, only with no position set, so a result
        // other than null does not prove that the room was found.
        EkNamedSrtNode* node = o->CreateNode(Room(room));
        if (node) {
            node->localPos = pos;
            node->NotifyChange();
        }
        return o;
    }
    LevelModel* PlaceUnit(const char* base, const char* room, EkCoord3d pos, const char* name)
    {
        // A base that is no model gives null, yet the plain object made for it stays placed.
        LevelObject* o = Place(base, room, pos);
        LevelModel* m = o ? o->AsModel() : nullptr;
        if (m)
            m->SetName(name);
        return m;
    }

    ScratchDir dir;
    EkRoot root;
    GtTextureBank bank;
    EkWorld* house = nullptr;
    EkWorld* preview = nullptr;
    std::unique_ptr<ObjectCatalog> catalog;
    LevelObjectList list;
    std::unique_ptr<HouseLevelFile> file;
    std::vector<VoInteractiveRecord> interactives;
    std::vector<VoInteractiveRecord> applied;
    std::vector<std::string> loadedWorlds;
};

} // namespace housetest
