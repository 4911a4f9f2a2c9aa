/*
 * Checks how an aircraft catalogue is read from object files and folders in a scratch directory,
 * and how a selection moves through it. WriteObject packs text chunks into a container file;
 * ReadEntry turns such a file into a PaintAircraft or refuses it, and the texture root it yields
 * is where ListCamouflages looks for schemes. Build joins these steps over Game/Objects/AirCrafts,
 * and the last test sends stored fuzz inputs through reading and listing. Tests that write files
 * create a ScratchDir first, because its static helpers and the relative paths given to the
 * readers refer to that folder.
 */
#include "editors/paint/PaintAircraftCatalog.h"

#include "FuzzFixtures.h"
#include "platform/ScratchDir.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The id is a bare pointer and must outlive the entry, as the literals here do; the value is owned
// because some texts are joined at run time.
struct Text {
    const char* id;
    std::string value;
};

// A catalogue file of these text chunks.
bool WriteObject(const std::string& path, const std::vector<Text>& texts, const char* container = "OBJE")
{
    VoChunkContainer file;
    file.SetID(VoChunk::MakeID(container));
    // The size counts the terminating zero, so "GB" becomes a chunk of 3 bytes.
    for (const Text& t : texts)
        file.AddChunk(t.value.c_str(), int(t.value.size() + 1), VoChunk::MakeID(t.id));
    return file.Write(ScratchDir::Full(path).c_str());
}

TEST(PaintAircraftCatalog, TheTextureRootIsTexuWithoutItsLastTwoParts)
{
    struct Case {
        const char* texu;
        const char* root;
    };
    // A closing backslash leaves an empty last part, which counts as one of the two removed:
    // "Spitfire\Textures\" loses the empty part and Textures, while the same path without it loses
    // Textures and Spitfire. With two parts or fewer nothing is left.
    const Case cases[] = {
        {"A\\B\\C\\D", "A\\B"},
        {"Graphics\\Models\\Spitfire\\Textures\\", "Graphics\\Models\\Spitfire"},
        {"Graphics\\Models\\Spitfire\\Textures", "Graphics\\Models"},
        {"A\\B\\C", "A"},
        {"A\\B", ""},
        {"A", ""},
        {"", ""},
        {"\\A\\B", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaintAircraftCatalog::TextureRoot(c.texu), c.root) << c.texu;
}

TEST(PaintAircraftCatalog, SchemesAreTheRootsFoldersButTexturesAndDotNames)
{
    ScratchDir dir;
    // Only three names may come back: plain.gti is a file, not a folder, and TEXTURES2 shows that
    // Textures is matched as a whole name rather than as a prefix.
    for (const char* f : {"A/B/Desert/t.gti", "A/B/Textures/t.gti", "A/B/.hidden/t.gti", "A/B/Winter/t.gti",
                          "A/B/plain.gti", "A/B/TEXTURES2/t.gti"})
        ASSERT_TRUE(ScratchDir::Write(f, "x"));
    std::vector<std::string> folders;
    for (const PaintCamouflage& c : PaintAircraftCatalog::ListCamouflages("A\\B"))
        folders.push_back(c.folder + "=" + c.searchPath);
    // The order of the listing is not part of the check, so the names are sorted before they are
    // compared.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"Desert=A\\B\\Desert\\", "TEXTURES2=A\\B\\TEXTURES2\\",
                                                 "Winter=A\\B\\Winter\\"}));
    EXPECT_TRUE(PaintAircraftCatalog::ListCamouflages("").empty());
    EXPECT_TRUE(PaintAircraftCatalog::ListCamouflages("No\\Such").empty());
}

TEST(PaintAircraftCatalog, EntriesAndTheirRefusals)
{
    const std::vector<Text> whole = {{"NAME", "Spitfire"}, {"NATY", "GB"}, {"TEXU", "M\\Spit\\Textures\\"},
                                     {"MESH", "thirdperson"}, {"EKFF", "M\\Spit\\spit.ekf"}};
    struct Case {
        const char* what;
        std::vector<Text> texts;
        const char* container;
        bool ok;
        const char* name;
        const char* root;
    };
    // Compares the ids as strings, since equal literals need not share an address.
    auto without = [&](const char* id) {
        std::vector<Text> t;
        for (const Text& x : whole)
            if (std::string(x.id) != id)
                t.push_back(x);
        return t;
    };
    // Drops the old chunk before adding the new one, so the file never holds two chunks of one id;
    // the replacement moves to the end.
    auto with = [&](const char* id, const char* value) {
        std::vector<Text> t = without(id);
        t.push_back({id, value});
        return t;
    };
    // Name, mesh, scene and textures are treated differently: a missing NAME falls back to the
    // file name, "spit", whereas a missing MESH, EKFF or TEXU refuses the entry. A TEXU that is
    // present but unusable only costs the schemes, leaving an empty root.
    const Case cases[] = {
        {"whole", whole, "OBJE", true, "Spitfire", "M\\Spit"},
        {"no name: the file's", without("NAME"), "OBJE", true, "spit", "M\\Spit"},
        {"no mesh", without("MESH"), "OBJE", false, "", ""},
        {"no scene", without("EKFF"), "OBJE", false, "", ""},
        {"no textures", without("TEXU"), "OBJE", false, "", ""},
        {"another container", whole, "WRLD", false, "", ""},
        {"catalogued as a model", whole, "MODL", true, "Spitfire", "M\\Spit"},
        {"a scene above the root", with("EKFF", "..\\x.ekf"), "OBJE", false, "", ""},
        {"an absolute scene", with("EKFF", "\\etc\\x.ekf"), "OBJE", false, "", ""},
        {"TEXU of one part: no schemes", with("TEXU", "Textures"), "OBJE", true, "Spitfire", ""},
        {"TEXU above the root: no schemes", with("TEXU", "..\\..\\a\\b"), "OBJE", true, "Spitfire", ""},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteObject("spit.object", c.texts, c.container));
        VoChunkContainer file;
        ASSERT_TRUE(file.Read("spit.object"));
        PaintAircraft a;
        ASSERT_EQ(PaintAircraftCatalog::ReadEntry(file, "spit.object", &a), c.ok) << c.what;
        // What a refused entry leaves in the aircraft is not checked.
        if (!c.ok)
            continue;
        EXPECT_EQ(a.name, c.name) << c.what;
        EXPECT_EQ(a.textureRoot, c.root) << c.what;
    }
}

TEST(PaintAircraftCatalog, BuildsFromTheFolderAndStopsAtTheEnds)
{
    ScratchDir dir;
    EXPECT_FALSE(PaintAircraftCatalog().Build()) << "no catalogue folder";
    ASSERT_TRUE(ScratchDir::Write("Game/Objects/AirCrafts/readme.txt", "x"));
    EXPECT_FALSE(PaintAircraftCatalog().Build()) << "no catalogue file";
    for (const char* type : {"Alpha", "Bravo", "Charlie"})
        ASSERT_TRUE(WriteObject(std::string("Game/Objects/AirCrafts/") + type + ".object",
                                {{"NAME", type}, {"TEXU", std::string("M\\") + type + "\\Textures\\"},
                                 {"MESH", "thirdperson"}, {"EKFF", std::string("M\\") + type + "\\m.ekf"}}));
    ASSERT_TRUE(ScratchDir::Write("Game/Objects/AirCrafts/Broken.object", "not a chunk file"));
    for (const char* f : {"M/Alpha/Green/t.gti", "M/Alpha/Sand/t.gti", "M/Alpha/Textures/t.gti"})
        ASSERT_TRUE(ScratchDir::Write(f, "x"));
    PaintAircraftCatalog catalog;
    ASSERT_TRUE(catalog.Build());
    // Broken.object has the right extension but is no chunk file, so it is skipped without failing
    // Build: four object files give three aircraft.
    ASSERT_EQ(catalog.Count(), 3);
    ASSERT_TRUE(catalog.SelectAircraft("Alpha"));
    EXPECT_EQ(catalog.GetCurrent()->camouflages.size(), 2u);
    EXPECT_FALSE(catalog.SelectAircraft("Broken"));
    EXPECT_FALSE(catalog.SelectAircraft("Zulu"));

    // No wrap: the last one stays on PgDn, the first on PgUp.
    while (catalog.NextAircraft()) {
    }
    EXPECT_EQ(catalog.GetCurrentIndex(), 2);
    EXPECT_FALSE(catalog.NextAircraft());
    EXPECT_EQ(catalog.GetCurrentIndex(), 2);
    while (catalog.PreviousAircraft()) {
    }
    EXPECT_EQ(catalog.GetCurrentIndex(), 0);

    ASSERT_TRUE(catalog.SelectAircraft("Alpha"));
    // The selection starts at scheme 0 of 2, so there is one step forward, to 1, and none back.
    EXPECT_FALSE(catalog.PreviousCamouflage());
    EXPECT_TRUE(catalog.NextCamouflage());
    EXPECT_FALSE(catalog.NextCamouflage());
    EXPECT_EQ(catalog.GetCurrent()->camouflage, 1);
    ASSERT_TRUE(catalog.SelectAircraft("Bravo"));
    EXPECT_FALSE(catalog.NextCamouflage()) << "an aircraft without schemes";

    // A model that failed is dropped; the selection stays in the list.
    catalog.Remove(catalog.GetCurrentIndex());
    // Bravo was the selected one, so Alpha and Charlie remain and the current entry must still
    // exist.
    EXPECT_EQ(catalog.Count(), 2);
    EXPECT_NE(catalog.GetCurrent(), nullptr);
    // Index 5 lies past the last one, now 1, and must be ignored.
    catalog.Remove(5);
    EXPECT_EQ(catalog.Count(), 2);
}

TEST(PaintAircraftCatalog, FuzzFixturesReadOrAreRefused)
{
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/paint/fuzz_objects")) {
        VoChunkContainer file;
        // Refusing the file is a valid outcome; only entries that are accepted have to meet the
        // checks below.
        if (!file.Read(path.c_str()))
            continue;
        PaintAircraft a;
        if (PaintAircraftCatalog::ReadEntry(file, "f.object", &a)) {
            EXPECT_FALSE(a.name.empty()) << path;
            PaintAircraftCatalog::ListCamouflages(a.textureRoot);
        }
    }
}

} // namespace
