// The catalogue the demo content gives the house editor: every file is
// catalogued in its group and tab and loads its blueprint, and the pieces
// a broken object or a search light carry are left out of the preview.
#include "HouseTestKit.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <map>

namespace {

#ifdef VO_CONTENT_STAGE

class DemoCatalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        pl::SetDataRoot(VO_CONTENT_STAGE);
        preview = new EkWorld(&root);
        catalog = std::make_unique<ObjectCatalog>(&bank, preview);
        catalog->AddStandardFolders();
        catalog->Scan();
    }
    void TearDown() override
    {
        catalog.reset();
        pl::SetDataRoot("");
    }
    ObjectCatalogEntry* Find(const char* base)
    {
        for (int g = 0; g < kObjectTypeCount; ++g)
            for (ObjectCatalogEntry* e = catalog->GetEntries(ObjectType(g)); e; e = e->GetNext())
                if (e->IsNamed(base))
                    return e;
        return nullptr;
    }
    static bool Has(EkNamedSrtNode* node, const char* prefix)
    {
        for (EkSrtNode* c = node->firstChild; c; c = c->nextSibling) {
            auto* named = dynamic_cast<EkNamedSrtNode*>(c);
            if (named && named->GetByName(prefix, false))
                return true;
        }
        return false;
    }

    EkRoot root;
    GtTextureBank bank;
    EkWorld* preview = nullptr;
    std::unique_ptr<ObjectCatalog> catalog;
};

TEST_F(DemoCatalog, EveryFileIsCataloguedAndLoads)
{
    std::map<std::string, int> tabs;
    for (int g = 0; g < kObjectTypeCount; ++g)
        for (ObjectCatalogEntry* e = catalog->GetEntries(ObjectType(g)); e; e = e->GetNext()) {
            ++tabs[e->GetCategory()];
            EXPECT_TRUE(e->Load()) << e->GetPath();
            EXPECT_NE(e->GetPreviewNode(), nullptr) << e->GetPath();
        }
    EXPECT_EQ(tabs["Static"], 4);
    EXPECT_EQ(tabs["Dynamic"], 2);
    // Four ground units, the search light, three markers, 26 pickups and
    // the four aircraft.
    EXPECT_EQ(tabs["Units"], 38);
    EXPECT_EQ(catalog->Group(ObjectType::kToy).Count(), 38);
}

TEST_F(DemoCatalog, WhatTheEntriesSay)
{
    ASSERT_NE(Find("FloorLamp"), nullptr);
    EXPECT_TRUE(Find("FloorLamp")->IsHidden());
    EXPECT_FALSE(Find("Chair")->IsHidden());
    ASSERT_TRUE(Find("WallClock")->Load());
    EXPECT_TRUE(Find("WallClock")->HasGravity());
    EXPECT_EQ(Find("WallClock")->GetGravity().x, 1.0f);
    ASSERT_TRUE(Find("ToyBlock")->Load());
    EXPECT_FALSE(Find("ToyBlock")->HasGravity());
    for (const char* unit : {"HeYellow", "HeBlue", "HeGreen", "GuSearchlight", "GuTiger", "PuFuel", "AcHurricane"}) {
        ASSERT_NE(Find(unit), nullptr) << unit;
        EXPECT_TRUE(Find(unit)->IsModel()) << unit;
    }
    EXPECT_FALSE(Find("Shelf")->IsModel());
    EXPECT_EQ(catalog->FindStartMarker(), Find("HeYellow"));
}

TEST_F(DemoCatalog, PreviewsLeaveOutBrokenPiecesAndTheBeam)
{
    ObjectCatalogEntry* shelf = Find("Shelf");
    ASSERT_TRUE(shelf->Load());
    EXPECT_FALSE(Has(shelf->GetPreviewNode(), "broken"));
    EXPECT_FALSE(Has(shelf->GetPreviewNode(), "shards"));
    ObjectCatalogEntry* light = Find("GuSearchlight");
    ASSERT_TRUE(light->Load());
    EXPECT_FALSE(Has(light->GetPreviewNode(), "beam"));
    // The scene itself keeps them: the blueprint's own children.
    EXPECT_TRUE(Has(shelf->GetBlueprint()->GetNode(), "broken"));
    EXPECT_TRUE(Has(light->GetBlueprint()->GetNode(), "beam"));
}

// The network levels are files of the editor: its container, records it
// can place from this catalogue, and the checksum it would compute.
TEST_F(DemoCatalog, TheNetworkLevelsAreTheEditorsOwn)
{
    for (const char* name : {"dogfight", "skirmish"}) {
        VoChunkContainer file;
        ASSERT_TRUE(file.Read(VoUserLevel::PathOf(name, ".level").c_str())) << name;
        EXPECT_EQ(file.GetID(), VoChunk::MakeID("FHOU"));
        VoUserLevel level;
        EXPECT_EQ(level.Read(file), 0) << name;
        EXPECT_TRUE(VoUserLevel::IsHousePath(level.house)) << level.house;
        VoChunk* gccs = file.GetChunkByID(VoChunk::MakeID("GCCS"));
        ASSERT_NE(gccs, nullptr);
        EXPECT_EQ(gccs->ReadInt(), level.Checksum()) << name;
        for (const VoUserLevel::Placed& p : level.objects)
            EXPECT_NE(catalog->FindByPath(p.record.path, p.kind == VoUserLevel::Placed::kModel), nullptr)
                << p.record.path;
        EXPECT_EQ(level.objects.size(), std::string(name) == "skirmish" ? 8u : 6u) << name;
    }
}

#endif

} // namespace
