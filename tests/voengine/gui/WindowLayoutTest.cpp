// The window base as the framework root uses it: layout files read into a
// window tree (the blocks, comments, keys and line ends), and the same
// reader on the fuzzing findings kept as fixtures.
#include "voengine/core/CoreTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/gui/GadServerList.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/VoWindow.h"
#include "voengine/net/NetServerInfo.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <string>

namespace {

// The constructor stores the covers flag and a layout name that are left to the base's reader.
// LoadSetting lets the base act first and then keeps the pair as "key=value", so a test can see
// both the window's new place and exactly which settings were handed to it.
class Gadget : public VoWindow {
public:
    // With covers false the reader passes over this window's children, so the next block in the
    // file goes to the window that follows it in the tree.
    Gadget(float x, float y, float w, float h, unsigned parent, bool covers = true)
        : VoWindow(x, y, w, h, VOWINDOWSTYLE_PLAIN, nullptr, parent)
    {
        m_layoutCoversChildren = covers;
        m_layoutName = "Gadget";
    }
    void LoadSetting(const char* key, const char* value) override
    {
        VoWindow::LoadSetting(key, value);
        settings.push_back(std::string(key) + "=" + value);
    }
    std::vector<std::string> settings;
};

class VoWindowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new coretest::TestMain);
    }
    void TearDown() override
    {
        // The tests make most windows with new and do not delete them. The desk does that here, so
        // it must happen while main still exists.
        main->CloseAllWindows();
        main.reset();
    }
    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
};

} // namespace

// The four blocks go to top, newer, inner and older in that order: a child made later comes before
// its elder, and a window's own children come before its next sibling. Order alone pairs a block
// with a window.
TEST_F(VoWindowLayout, BlocksFollowTheTreeDepthFirstNewestChildFirst)
{
    auto* top = new Gadget(0, 0, 400, 300, 0);
    auto* older = new Gadget(1, 1, 10, 10, top->GetHandle());
    auto* newer = new Gadget(2, 2, 10, 10, top->GetHandle());
    auto* inner = new Gadget(3, 3, 10, 10, newer->GetHandle());
    // Blanks, a tab, a comment line and both line ends are mixed on purpose. The last line stands
    // after the fourth end mark, when no window is left to take it.
    ASSERT_TRUE(ScratchDir::Write("layout.txt", "# top\r\n"
                                                "xywh 10 20 300 200\r\n"
                                                "!\r\n"
                                                " # newer\r\n"
                                                "\txywh 11 21 31 41\r\n"
                                                " other value with blanks\r\n"
                                                " !\r\n"
                                                "  xywh 12 22 32 42\n"
                                                "  !\n"
                                                " xywh 13 23 33 43\r\n"
                                                " !\r\n"
                                                "never read\r\n"));
    top->LoadLayout("layout.txt", nullptr);
    EXPECT_EQ(top->GetPos().x, 10.0f);
    EXPECT_EQ(top->GetSize().y, 200.0f);
    EXPECT_EQ(newer->GetPos().x, 11.0f);
    EXPECT_EQ(newer->GetSize().y, 41.0f);
    EXPECT_EQ(inner->GetPos().x, 12.0f) << "a child's children follow it";
    EXPECT_EQ(older->GetPos().x, 13.0f);
    // The block has four lines, but the comment and the end mark are not settings, which leaves
    // xywh and other.
    ASSERT_EQ(newer->settings.size(), 2u);
    // The line is split at the first separator after the key, so "other value with blanks" gives
    // the key "other" and leaves the later blanks in the value.
    EXPECT_EQ(newer->settings[1], "other=value with blanks\r\n") << "the value keeps its line end";
    EXPECT_TRUE(older->settings.size() == 1u);
}

TEST_F(VoWindowLayout, OddLinesChangeNothing)
{
    const char* const files[] = {
        "!\r\n!\r\n!\r\n",                 // only ends
        "XYWH 1 2 3 4\r\n!\r\n",           // keys are compared with case
        "xywh 1 2\r\n!\r\n",               // fewer than four numbers
        "xywh\r\n!\r\n",                   // no separator
        "",                                // empty
    };
    for (const char* text : files) {
        // A new window for each text starts from 5, 6, 7, 8 again, so a change made by one file
        // cannot hide behind the next.
        auto* w = new Gadget(5, 6, 7, 8, 0);
        ASSERT_TRUE(ScratchDir::Write("odd.txt", text));
        w->LoadLayout("odd.txt", nullptr);
        EXPECT_EQ(w->GetPos().x, 5.0f) << text;
        EXPECT_EQ(w->GetSize().y, 8.0f) << text;
        delete w;
    }
    // A tab separates a key like a blank; loading twice gives the same.
    auto* w = new Gadget(0, 0, 1, 1, 0);
    ASSERT_TRUE(ScratchDir::Write("tab.txt", "xywh\t7 8 9 10\n!\n"));
    w->LoadLayout("tab.txt", nullptr);
    // The second load sets the same numbers and adds nothing to them: x stays 7 and does not
    // become 14.
    w->LoadLayout("tab.txt", nullptr);
    EXPECT_EQ(w->GetPos().x, 7.0f);
    EXPECT_EQ(w->GetSize().y, 10.0f);
    // The window's own file by its layout name; a missing file is no error.
    ASSERT_TRUE(ScratchDir::Write("game/layout/Gadget.txt", "xywh 1 1 2 2\n"));
    // With no path given, the file name comes from the layout name set in the constructor, here
    // "Gadget".
    auto* own = new Gadget(0, 0, 1, 1, 0);
    own->LoadLayout(nullptr, nullptr);
    EXPECT_EQ(own->GetSize().x, 2.0f);
    auto* plain = new VoWindow(VOWINDOWSTYLE_PLAIN, nullptr, 0);
    plain->LoadLayout(nullptr, nullptr);
    EXPECT_EQ(plain->GetSize().x, 400.0f);
}

// The first end mark closes an empty block for top. Then 1 goes to sibling and 2 to list. If the
// list covered its children, the block with 3 would move entry, so entry's x of 0 shows that it
// was passed over.
TEST_F(VoWindowLayout, AListLikeWindowReadsNoBlocksForItsChildren)
{
    auto* top = new Gadget(0, 0, 1, 1, 0);
    auto* list = new Gadget(0, 0, 1, 1, top->GetHandle(), false);
    auto* entry = new Gadget(0, 0, 1, 1, list->GetHandle());
    auto* sibling = new Gadget(0, 0, 1, 1, top->GetHandle());
    // top, then sibling (newest), then list; the entry has no block.
    ASSERT_TRUE(ScratchDir::Write("l.txt", "!\nxywh 1 0 0 0\n!\nxywh 2 0 0 0\n!\nxywh 3 0 0 0\n!\n"));
    top->LoadLayout("l.txt", nullptr);
    EXPECT_EQ(sibling->GetPos().x, 1.0f);
    EXPECT_EQ(list->GetPos().x, 2.0f);
    EXPECT_EQ(entry->GetPos().x, 0.0f);
}

TEST_F(VoWindowLayout, FuzzFindingsReadWithoutHarm)
{
    const std::string folder = VO_TEST_SOURCE_DIR "/fuzz";
    DIR* d = opendir(folder.c_str());
    ASSERT_NE(d, nullptr) << folder;
    int files = 0;
    while (dirent* e = readdir(d)) {
        // This skips the "." and ".." entries that readdir returns, and hidden files with them.
        if (e->d_name[0] == '.')
            continue;
        ++files;
        // The fuzz target's choice: a first byte 1 is a text button's
        // layout, 2 server records, anything else a window tree's layout.
        const std::string bytes = ScratchDir::Read(folder + "/" + e->d_name);
        if (!bytes.empty() && bytes[0] == 2) {
            GadServerList list(0, 0, 400, 200, nullptr, 0);
            // Records start after the choice byte. The bound lets in whole records only, so a
            // cut-off one at the end is left out.
            for (size_t at = 1; at + NetServerInfo::kSize <= bytes.size(); at += NetServerInfo::kSize) {
                NetServerInfo info;
                ASSERT_TRUE(info.Read(reinterpret_cast<const uint8_t*>(bytes.data()) + at, NetServerInfo::kSize));
                list.AddServer(&info);
            }
            // This is an upper bound, not the exact count: a file of just kSize bytes gives 1
            // here, yet holds no whole record once the choice byte is taken off.
            EXPECT_LE(list.GetEntryCount(), int(bytes.size() / NetServerInfo::kSize)) << e->d_name;
            continue;
        }
        // The choice byte is cut off only when it is 1. For a window tree the first byte belongs
        // to the layout and must stay. The empty case is tested first because it has no byte to
        // look at.
        ASSERT_TRUE(ScratchDir::Write("finding.txt", bytes.empty() ? bytes : bytes.substr(bytes[0] == 1 ? 1 : 0)));
        if (!bytes.empty() && bytes[0] == 1) {
            auto* ok = new GadTextButton(0, 0, "Ok", nullptr, 0, nullptr);
            ok->LoadLayout("finding.txt", nullptr);
            EXPECT_LE(ok->GetSize().x, float(VoWindow::kMaxLayoutCoord)) << e->d_name;
            delete ok;
            continue;
        }
        // The child gives the reader a second window to go on to after the first block ends.
        auto* top = new Gadget(0, 0, 1, 1, 0);
        new Gadget(0, 0, 1, 1, top->GetHandle());
        top->LoadLayout("finding.txt", nullptr);
        delete top;
    }
    closedir(d);
    // Without this, an empty folder would pass without having read a single finding.
    EXPECT_GT(files, 0);
}

// The five bad lines have a number too large, a negative height, a fifth number, a letter in a
// number and, in the child's block, a position of 70000. A bad line is refused whole: x stays 5
// although the first three numbers of the first line are good.
TEST_F(VoWindowLayout, DamagedFilesFailWithOneLineAndChangeNothingBad)
{
    auto* top = new Gadget(5, 6, 7, 8, 0);
    auto* child = new Gadget(1, 1, 1, 1, top->GetHandle());
    ASSERT_TRUE(ScratchDir::Write("bad.txt", "xywh 1 2 3 99999999999\r\n"
                                             "xywh 1 2 -3 4\r\n"
                                             "xywh 1 2 3 4 5\r\n"
                                             "xywh 1x 2 3 4\r\n"
                                             "!\r\n"
                                             "xywh 70000 0 1 1\r\n"
                                             "!\r\n"));
    top->LoadLayout("bad.txt", nullptr);
    EXPECT_EQ(top->GetPos().x, 5.0f);
    EXPECT_EQ(top->GetSize().y, 8.0f);
    EXPECT_EQ(child->GetPos().x, 1.0f);
    const auto lines = coretest::ConsoleLines(main->GetConsole());
    // The comparison adds 1 for a console line that names the file and 0 for others.
    int reports = 0;
    for (const std::string& l : lines)
        reports += l.find("bad.txt") != std::string::npos;
    EXPECT_EQ(reports, 1) << "one line for the whole file";
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "5 layout lines refused (bad values), the first on line 1"));

    // A file far beyond any layout's size is not read at all.
    ASSERT_TRUE(ScratchDir::Write("huge.txt", "xywh 1 2 3 4\r\n" + std::string(VoWindow::kMaxLayoutBytes, '#')));
    // The file begins with a good xywh line that would move the window to 1, so an x of still 5
    // shows that not even its start was used.
    top->LoadLayout("huge.txt", nullptr);
    EXPECT_EQ(top->GetPos().x, 5.0f);
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "is too large for a layout file"));
}
