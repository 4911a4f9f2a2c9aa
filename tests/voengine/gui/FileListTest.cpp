// File lists over a scratch data root and tabbed folders driven by clicks:
// name shaping, chunk texts, unsafe names left out, selection by name and
// text, tab order and the pages the tabs show.
#include "GuiTestKit.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadFolder.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"

#include <set>
#include <string>

namespace {
namespace filelist {

// Fills a file list from files written to a scratch folder, and checks which files appear, under
// which text, and how they are selected. An entry shows either the shaped file name or a text read
// from a chunk in the file, but keeps its file name in both cases. The last test covers tabbed
// folders, where clicking a tab shows its page and hides the others.
class GadFileListTest : public guitest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        list = new GadFileListbox(0, 0, 200, 200, &heard, dialog->GetHandle());
    }
    // Gathers the shown texts without their order. Equal texts would merge into one, so the tests
    // check the number of entries through ListFiles as well.
    std::set<std::string> Texts() const
    {
        std::set<std::string> out;
        for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
            out.insert(static_cast<GadText*>(e)->GetText());
        return out;
    }
    GadFileListbox* list = nullptr;
};

using Strings = std::set<std::string>;

TEST_F(GadFileListTest, NamesAreShapedByTheFlags)
{
    ASSERT_TRUE(ScratchDir::Write("pilots/new_pilot.roster", "x"));
    ASSERT_TRUE(ScratchDir::Write("pilots/old_ace.roster", "x"));
    ASSERT_TRUE(ScratchDir::Write("pilots/notes.txt", "x"));
    // Matches the pattern but lies in a subfolder. The count of 2 below shows that subfolders are
    // not searched.
    ASSERT_TRUE(ScratchDir::Write("pilots/sub/inner.roster", "x"));
    struct Case {
        bool keep, blanks;
        Strings texts;
    } cases[] = {
        {false, true, {"new pilot", "old ace"}},
        {true, false, {"new_pilot.roster", "old_ace.roster"}},
        {false, false, {"new_pilot", "old_ace"}},
        {true, true, {"new pilot.roster", "old ace.roster"}},
    };
    for (const Case& c : cases) {
        // The last argument empties the list first, so every case starts afresh. The return value
        // counts the files this call added.
        EXPECT_EQ(list->ListFiles("pilots", "*.roster", 0, c.keep, c.blanks, true), 2);
        EXPECT_EQ(Texts(), c.texts) << c.keep << c.blanks;
    }
    // With false as the last argument the two entries stay, which makes three. The return value is
    // still only the one new file.
    EXPECT_EQ(list->ListFiles("pilots", "*.txt", 0, true, false, false), 1) << "added to what is there";
    EXPECT_EQ(list->GetEntryCount(), 3);
    // A folder that does not exist gives an empty result, not a failure.
    EXPECT_EQ(list->ListFiles("nowhere", "*", 0, true, false, true), 0);
}

TEST_F(GadFileListTest, ChunkTextsListOnlyFilesHoldingTheChunk)
{
    // Its name fits the pattern, but it holds no chunks and must not appear.
    ASSERT_TRUE(ScratchDir::Write("levels/c.lvl", "not a chunk file"));
    for (const char* name : {"a.lvl", "b.lvl"}) {
        VoChunkContainer file;
        file.SetID(1);
        const std::string text = std::string("Level ") + name[0];
        // The extra byte stores the terminating zero, so the chunk can be read back as a C string.
        // 42 is the chunk number that ListFiles is asked for below; the other tests pass 0 and get
        // file names.
        file.AddChunk(text.c_str(), int(text.size() + 1), 42);
        ASSERT_TRUE(file.Write(ScratchDir::Full(std::string("levels/") + name).c_str()));
    }
    EXPECT_EQ(list->ListFiles("levels", "*.lvl", 42, true, false, true), 2);
    EXPECT_EQ(Texts(), (Strings{"Level a", "Level b"}));
    EXPECT_TRUE(list->SelectFileByText("level A"));
    // The entry shows the chunk's text but still knows the file it came from.
    EXPECT_EQ(std::string(static_cast<GadFileEntry*>(list->GetSelected())->GetFilename()), "a.lvl");
}

TEST_F(GadFileListTest, UnsafeNamesAreLeftOutWithOneLine)
{
    ASSERT_TRUE(ScratchDir::Write("maps/good.map", "x"));
    ASSERT_TRUE(ScratchDir::Write("maps/bad\";quit.map", "x"));
    ASSERT_TRUE(ScratchDir::Write("maps/it's.map", "x"));
    // The names with a double quote and semicolon, and with an apostrophe, are skipped and not
    // counted. Both are reported together in one console line.
    EXPECT_EQ(list->ListFiles("maps", "*.map", 0, true, false, true), 1);
    EXPECT_EQ(Texts(), (Strings{"good.map"}));
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "2 file names in maps left out"));
    // Blanks, dots and underscores may appear in a name. Quotes, semicolons, either slash, a line
    // break, the parent folder's name and an empty name are refused.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"pilot.roster", true}, {"a b_c.x", true}, {"a\"b", false}, {"a;b", false},
                 {"a\\b", false},       {"a/b", false},      {"a\nb", false}, {"..", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(GadFileListbox::IsSafeFilename(c.name), c.safe) << c.name;
}

TEST_F(GadFileListTest, SelectionByFileNameIgnoresCaseAndSendsTheEntry)
{
    ASSERT_TRUE(ScratchDir::Write("p/one.roster", "x"));
    ASSERT_TRUE(ScratchDir::Write("p/two.roster", "x"));
    list->ListFiles("p", "*.roster", 0, true, false, true);
    // Drops anything sent while the list was filled, so the single event counted below comes from
    // the selection.
    heard.heard.clear();
    EXPECT_TRUE(list->SelectFile("ONE.roster"));
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].event, 7);
    EXPECT_EQ(heard.heard[0].handle, list->GetHandle());
    GadListboxEntry* before = list->GetSelected();
    // An unknown name reports false and leaves the selection as it was.
    EXPECT_FALSE(list->SelectFile("three.roster"));
    EXPECT_EQ(list->GetSelected(), before);
    // A null name selects the first entry and counts as success.
    EXPECT_TRUE(list->SelectFile(nullptr));
    EXPECT_EQ(list->GetSelected(), list->GetFirstEntry());
}

TEST_F(GadFileListTest, TabsShowTheirPagesNewestTabOnTheLeft)
{
    auto* area = new VoWindow(10, 10, 300, 200, VOWINDOWSTYLE_PLAIN, nullptr, dialog->GetHandle());
    auto* group = new GadFolderGroup(0, 0, area->GetHandle(), nullptr);
    EXPECT_EQ(group->GetSize().x, 300.0f);
    GadFolderButton* tabs[3];
    GadFolder* pages[3];
    const char* captions[3] = {"A", "B", "C"};
    // Each tab is created before its page, because the page is given the tab that shows it.
    for (int i = 0; i < 3; ++i) {
        tabs[i] = new GadFolderButton(captions[i], group);
        pages[i] = new GadFolder(group, tabs[i]);
    }
    Draw();
    Draw();
    // End piece 6, each tab 4 + 6 + 4 pixels.
    EXPECT_EQ(tabs[2]->GetPos().x, 6.0f);
    EXPECT_EQ(tabs[1]->GetPos().x, 20.0f);
    EXPECT_EQ(tabs[0]->GetPos().x, 34.0f);
    // Until a tab is clicked, no page is shown.
    for (GadFolder* p : pages)
        EXPECT_FALSE(p->IsVisible());
    // The area's place 10 plus the tab's 20, and 2 pixels into it; y is 5 pixels into the tab row.
    Click(10 + 20 + 2, 10 + 5); // tab B
    EXPECT_TRUE(tabs[1]->GetState());
    EXPECT_TRUE(pages[1]->IsVisible());
    EXPECT_FALSE(pages[0]->IsVisible());
    EXPECT_FALSE(pages[2]->IsVisible());
    Click(10 + 6 + 2, 10 + 5); // tab C
    EXPECT_TRUE(pages[2]->IsVisible());
    EXPECT_FALSE(pages[1]->IsVisible());
    Draw();
    EXPECT_EQ(pages[2]->GetPos().y, 18.0f) << "below the tab row";
    // The page takes the height the tab row leaves: 200 - 18 = 182.
    EXPECT_EQ(pages[2]->GetSize().y, 200.0f - 18.0f);
    EXPECT_EQ(pages[2]->GetSize().x, 300.0f);
    delete pages[0];
    // A deleted page must be forgotten by its tab, or the tab would keep a pointer to freed
    // memory.
    EXPECT_EQ(tabs[0]->GetFolder(), nullptr);
}

} // namespace filelist
} // namespace
