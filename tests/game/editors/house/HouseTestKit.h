#pragma once
// A small house for the editor's data layer: a world of two rooms, a scene
// file of objects (one with the pieces of its broken state) and a
// catalogue of ".object" files in the four folders, on a data root of the
// test's own.
#include "editors/house/HouseLevelFile.h"
#include "editors/house/LevelModel.h"
#include "editors/house/LevelObject.h"
#include "editors/house/LevelObjectList.h"
#include "editors/house/ObjectCatalog.h"
#include "editors/house/ObjectCatalogEntry.h"

#include "SceneKit.h"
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

constexpr const char* kScene = "Game\\Objects\\test.ekf";

// A chunk of an object file: id and bytes (a text keeps its zero).
struct Chunk {
    const char* id;
    std::string bytes;
};

inline std::string Text(const std::string& s)
{
    return std::string(s.c_str(), s.size() + 1);
}

inline std::string Floats(std::initializer_list<float> values)
{
    std::string out;
    for (float v : values) {
        char b[4];
        std::memcpy(b, &v, 4);
        out.append(b, 4);
    }
    return out;
}

// Writes a chunk file at a data path (backslashes), making its folder.
inline bool WriteChunkFile(const std::string& path, const char* containerId, const std::vector<Chunk>& chunks)
{
    const size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos && !pl::MakeDirs(path.substr(0, slash).c_str()))
        return false;
    VoChunkContainer file;
    file.SetID(VoChunk::MakeID(containerId));
    for (const Chunk& c : chunks)
        file.AddChunk(c.bytes.data(), int(c.bytes.size()), VoChunk::MakeID(c.id));
    return file.Write(path.c_str());
}

// The usual object file: a type group, a blueprint of the test scene.
inline std::vector<Chunk> ObjectChunks(const char* name, const char* type, const char* mesh = "box")
{
    return {{"NAME", Text(name)}, {"CATG", Text("Test")}, {"TYPE", Text(type)}, {"TEXU", Text("Game\\Objects")},
            {"MESH", Text(mesh)}, {"EKFF", Text(kScene)}};
}

// The scene file: "box" with its broken state's pieces and a beam, "plain"
// without.
inline bool WriteScene()
{
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkMaterial* grey = scenekit::Material(world, "grey", nullptr, 0, false, EkColorFlt(0.5f, 0.5f, 0.5f));
    scenekit::MeshBuilder box("box");
    box.Box(EkCoord3d(0.0f, 1.0f, 0.0f), EkCoord3d(1.0f, 1.0f, 0.5f), grey);
    EkMesh* boxMesh = box.Finish(world);
    for (const char* piece : {"leg", "broken_top", "broken_side", "shards", "beam"})
        scenekit::TemplateNull(world, piece, EkCoord3d(0.0f, 0.5f, 0.0f), boxMesh);
    scenekit::MeshBuilder plain("plain");
    plain.Box(EkCoord3d(0.0f, 0.5f, 0.0f), EkCoord3d(0.5f, 0.5f, 0.5f), grey);
    plain.Finish(world);
    if (!pl::MakeDirs("Game\\Objects"))
        return false;
    return world->SaveSceneEkf(pl::ResolvePath(kScene).c_str(), 0) == 1;
}

// The catalogue of the tests: scenery, units, pickups and markers.
inline bool WriteCatalog()
{
    const std::string s = "Game\\Objects\\Static\\", d = "Game\\Objects\\Dynamic\\", u = "Game\\Objects\\Units\\";
    bool ok = WriteChunkFile(s + "chair.object", "OBJE", ObjectChunks("Chair", "furniture"));
    ok = ok && WriteChunkFile(s + "Table.object", "OBJE", ObjectChunks("Table", "furniture", "plain"));
    ok = ok && WriteChunkFile(d + "ball.object", "OBJE", ObjectChunks("Ball", "toy", "plain"));
    for (const char* unit : {"GuTank", "GuSearchlight", "PuFuel", "HeYellow", "HeBlue", "HeGreen"})
        ok = ok && WriteChunkFile(u + unit + ".object", "MODL", ObjectChunks(unit, "accessory"));
    return ok;
}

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
        ASSERT_EQ(catalog->Scan(), 9);
        file = std::make_unique<HouseLevelFile>(list, *catalog);
        file->SetWorld(house, "Game\\Worlds\\test.world");
        file->loadWorld = [this](const std::string& path) {
            loadedWorlds.push_back(path);
            file->SetWorld(house, path);
            return true;
        };
        file->interactiveStates = [this] { return interactives; };
        file->applyInteractiveStates = [this](const std::vector<VoInteractiveRecord>& r) { applied = r; };
    }
    void TearDown() override
    {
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
        EkNamedSrtNode* node = o->CreateNode(Room(room));
        if (node) {
            node->localPos = pos;
            node->NotifyChange();
        }
        return o;
    }
    LevelModel* PlaceUnit(const char* base, const char* room, EkCoord3d pos, const char* name)
    {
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
