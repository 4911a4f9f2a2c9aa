// The object catalogue: which files are catalogued into which group, what
// an entry takes from its file, and what a damaged or hostile file gets.
#include "HouseTestKit.h"

using namespace housetest;

namespace {

class Catalog : public HouseFixture {
protected:
    // A catalogue of one extra folder holding one file.
    ObjectCatalogEntry* Single(const std::string& file, const char* container, const std::vector<Chunk>& chunks)
    {
        // The file name is kept as given, since some tests depend on the case of its letters.
        const std::string path = "Test\\Extra\\" + file;
        if (!WriteChunkFile(path, container, chunks))
            return nullptr;
        // Each call replaces the catalogue of the call before, so a test must finish with one
        // entry before it asks for the next.
        extra = std::make_unique<ObjectCatalog>(&bank, preview);
        extra->AddFolder("Test\\Extra");
        extra->Scan();
        // False asks for the exact spelling, which the entry has because the path is the one just
        // written.
        return extra->FindByPath(path, false);
    }
    void TearDown() override
    {
        // This catalogue was built on the fixture's bank and preview, so it goes before the base
        // class takes its own things down.
        extra.reset();
        HouseFixture::TearDown();
    }
    std::unique_ptr<ObjectCatalog> extra;
};

TEST_F(Catalog, TheTypeNamesItsGroupCaseSensitively)
{
    struct Case {
        const char* type;
        ObjectType group;
    };
    // Only the exact lower-case words name a group. "Toy", an unknown word and an empty text all
    // fall back to furniture.
    const Case cases[] = {{"furniture", ObjectType::kFurniture}, {"accessory", ObjectType::kAccessory},
                          {"toy", ObjectType::kToy},             {"Toy", ObjectType::kFurniture},
                          {"chest", ObjectType::kFurniture},     {"", ObjectType::kFurniture}};
    for (const Case& c : cases)
        EXPECT_EQ(ObjectCatalog::TypeOf(c.type), c.group) << c.type;
    // The same rule through a real file: the type "Toy" puts the entry at the head of the
    // furniture list and leaves the toy list null.
    ObjectCatalogEntry* e = Single("toy.object", "OBJE", ObjectChunks("Toy", "Toy", "plain"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(extra->GetEntries(ObjectType::kFurniture), e);
    EXPECT_EQ(extra->GetEntries(ObjectType::kToy), nullptr);
}

TEST_F(Catalog, AFileWithoutTypeIsNotCatalogued)
{
    // Name, mesh and scene are present, so the absent TYPE alone keeps the file out. Single also
    // returns null when the write fails; the count below shows that the scan did run.
    EXPECT_EQ(Single("plane.object", "OBJE", {{"NAME", Text("Plane")}, {"MESH", Text("box")}, {"EKFF", Text(kScene)}}),
              nullptr);
    EXPECT_EQ(extra->Count(), 0);
}

TEST_F(Catalog, TheGroupsListTheNewestFolderLast)
{
    // Scanned aircraft, units, dynamic, static: each group lists its
    // entries in reverse scan order.
    ObjectCatalogEntry* first = catalog->GetEntries(ObjectType::kFurniture);
    ASSERT_NE(first, nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_TRUE(first->GetPath().rfind("Game\\Objects\\Static\\", 0) == 0) << first->GetPath();
    EXPECT_EQ(catalog->GetEntries(ObjectType::kToy)->GetDisplayName(), "Ball");
    EXPECT_EQ(catalog->Group(ObjectType::kAccessory).Count(), 6);
    EXPECT_EQ(catalog->FindStartMarker(), Entry("HeYellow"));
    // The flag chooses whether case is ignored: "CHAIR" finds nothing with false and the chair
    // with true.
    EXPECT_EQ(catalog->FindByPath("game\\objects\\static\\CHAIR.object", false), nullptr);
    EXPECT_EQ(catalog->FindByPath("game\\objects\\static\\CHAIR.object", true), Entry("chair"));
}

TEST_F(Catalog, AMarkerIsKnownWhateverTheCaseOfItsFile)
{
    // IsNamed ignores case, but BaseName keeps the file's own spelling. The MODL container is what
    // makes the entry a model.
    ObjectCatalogEntry* e = Single("hEgReEn.object", "MODL", ObjectChunks("Named point", "accessory"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsNamed("HeGreen"));
    EXPECT_TRUE(e->IsNamed("hegreen"));
    EXPECT_FALSE(e->IsNamed("HeBlue"));
    EXPECT_TRUE(e->IsModel());
    EXPECT_EQ(e->BaseName(), "hEgReEn");
}

TEST_F(Catalog, WhatAnEntryTakesFromItsFile)
{
    // TYPE is enough to be catalogued. HIDE counts by being there, even without content, and the
    // missing NAME and CATG are filled with defaults.
    ObjectCatalogEntry* e = Single("bare.object", "OBJE", {{"TYPE", Text("toy")}, {"HIDE", ""}});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetDisplayName(), "Unknown name");
    EXPECT_TRUE(e->IsHidden());
    EXPECT_FALSE(e->GetCategory().empty()) << "the language's default category";
    EXPECT_FALSE(e->Load()) << "no MESH";
    EXPECT_FALSE(e->IsLoaded());
    EXPECT_FALSE(Entry("chair")->IsHidden());
    EXPECT_EQ(Entry("chair")->GetCategory(), "Test");
}

TEST_F(Catalog, Gravity)
{
    struct Case {
        const char* what;
        std::vector<Chunk> extraChunks;
        bool has;
        EkCoord3d gravity;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A GRAV chunk is taken whole or not at all: the short {1, 0} does not keep its 1 but gives
    // the default (0, -1, 0), and HasGravity stays false.
    const Case cases[] = {
        {"none: straight down", {}, false, EkCoord3d(0, -1, 0)},
        {"sideways", {{"GRAV", Floats({1, 0, 0})}}, true, EkCoord3d(1, 0, 0)},
        {"short: the default", {{"GRAV", Floats({1, 0})}}, false, EkCoord3d(0, -1, 0)},
        {"not finite: the default", {{"GRAV", Floats({nan, 0, 0})}}, false, EkCoord3d(0, -1, 0)},
    };
    for (const Case& c : cases) {
        std::vector<Chunk> chunks = ObjectChunks("Ball", "toy", "plain");
        chunks.insert(chunks.end(), c.extraChunks.begin(), c.extraChunks.end());
        ObjectCatalogEntry* e = Single("ball.object", "OBJE", chunks);
        ASSERT_NE(e, nullptr) << c.what;
        // A GRAV that is not taken does not refuse the object; it loads with the default.
        EXPECT_TRUE(e->Load()) << c.what;
        EXPECT_EQ(e->HasGravity(), c.has) << c.what;
        EXPECT_EQ(e->GetGravity().x, c.gravity.x) << c.what;
        EXPECT_EQ(e->GetGravity().y, c.gravity.y) << c.what;
    }
}

TEST_F(Catalog, LoadingMakesThePreviewWithItsBox)
{
    ObjectCatalogEntry* chair = Entry("chair");
    EXPECT_FALSE(chair->IsLoaded()) << "scanning reads no scene";
    ASSERT_TRUE(chair->Load());
    ASSERT_NE(chair->GetPreviewNode(), nullptr);
    EXPECT_NEAR(chair->GetBoxCentre().y, 1.0f, 1e-5f);
    // A half size, so 0.5 means a box one unit deep along z.
    EXPECT_NEAR(chair->GetBoxHalfSize().z, 0.5f, 1e-5f);
    EXPECT_FALSE(chair->IsModel());
    EXPECT_TRUE(Entry("GuTank")->IsModel());
    // Only the node goes. The entry stays in the catalogue and can be loaded again, as the last
    // check does.
    chair->FreeNode();
    EXPECT_FALSE(chair->IsLoaded());
    EXPECT_EQ(chair->GetPreviewNode(), nullptr);
    EXPECT_TRUE(chair->Load()) << "loads again";
}

TEST_F(Catalog, PathsOfAnObjectFileStayInTheData)
{
    struct Case {
        const char* what;
        const char* texu;
        const char* ekff;
    };
    // Each case pairs one bad path with a good one, so that the scene path and the texture path
    // are each shown to be refused alone.
    const Case cases[] = {
        {"scene outside the data", "Game\\Objects", "..\\..\\etc\\scene.ekf"},
        {"absolute scene", "Game\\Objects", "/tmp/scene.ekf"},
        {"textures outside the data", "..\\textures", kScene},
        {"textures on a drive", "C:\\textures", kScene},
    };
    for (const Case& c : cases) {
        ObjectCatalogEntry* e = Single("evil.object", "OBJE",
                                       {{"TYPE", Text("toy")}, {"TEXU", Text(c.texu)}, {"MESH", Text("box")},
                                        {"EKFF", Text(c.ekff)}});
        // A bad path does not keep the file out of the catalogue; it is refused only when the
        // entry is loaded.
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_FALSE(e->Load()) << c.what;
    }
    // The last safe form is taken.
    ObjectCatalogEntry* e = Single("fine.object", "OBJE", ObjectChunks("Fine", "toy"));
    EXPECT_TRUE(e->Load());
}

TEST_F(Catalog, AFileOfAnotherKindIsListedButNotLoaded)
{
    // The scan goes by TYPE, whatever the container's kind, so WRLD is listed and it is Load that
    // turns it down.
    ObjectCatalogEntry* e = Single("world.object", "WRLD", ObjectChunks("World", "toy"));
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Load());
}

} // namespace
