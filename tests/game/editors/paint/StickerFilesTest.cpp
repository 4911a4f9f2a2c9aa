/*
 * Saves canvases as stickers in a scratch folder and checks the names, the results, the bytes
 * written and what the folder holds afterwards. A typed name goes through SavedName, which turns a
 * space into an underscore, and ends up in a .tga file under User/Save/Stickers, which the tests
 * read back directly or through List. The folder must be in place, or able to be made, before Save
 * can succeed.
 */
#include "PaintTestKit.h"

#include "LogCapture.h"
#include "editors/paint/StickerFiles.h"
#include "kivpack/KpFileInfo.h"
#include "platform/ScratchDir.h"
#include "voengine/core/files/VoStickerName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace painttest;

namespace {

using SAVE = StickerFiles::SAVE;

// The scratch folder is a member, so it exists before the constructor's body writes into it, and
// it goes before the canvas of the base does.
struct StickerRig : CanvasRig {
    StickerRig()
    {
        // Writing this file makes the sticker folder. List does not count it, so a case still
        // starts with an empty list.
        ScratchDir::Write("User/Save/Stickers/.keep", "");
        canvas->SetPixel(0xFF00FF00u, 10, 10);
    }
    ScratchDir dir;
};

TEST(StickerFilesName, TheFieldTakesWhatEveryPeerAccepts)
{
    // Runs through all byte values, including those above 127. The expected set is spelled out
    // because isalnum would depend on the locale.
    for (int c = 0; c < 256; ++c) {
        const bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        EXPECT_EQ(StickerFiles::AcceptsChar(c), ascii || c == ' ') << c;
        if (StickerFiles::AcceptsChar(c)) {
            // The space is accepted in the field but not kept in the file name, so it is the saved
            // form that has to be valid.
            const std::string saved = StickerFiles::SavedName(std::string(1, char(c)));
            EXPECT_TRUE(VoStickerName::IsValid(saved.c_str())) << c;
        }
    }
    EXPECT_FALSE(StickerFiles::AcceptsChar('/'));
    EXPECT_FALSE(StickerFiles::AcceptsChar('\\'));
    EXPECT_FALSE(StickerFiles::AcceptsChar('.'));
    EXPECT_EQ(StickerFiles::SavedName("my plane"), "my_plane");
    EXPECT_EQ(StickerFiles::PathOf("my_plane"), "User\\Save\\Stickers\\my_plane.tga");
}

TEST(StickerFilesSave, NamesAndTheirResults)
{
    struct Case {
        const char* what;
        std::string typed;
        SAVE result;
        const char* file;  // the file that must exist afterwards, or null
    };
    // 31 characters is the longest name that is taken. A null file only means that no path is
    // checked; the list's size below still tells whether something was saved.
    const Case cases[] = {
        {"my plane", "my plane", SAVE::Saved, "User/Save/Stickers/my_plane.tga"},
        {"nothing typed", "", SAVE::NoName, nullptr},
        {"31 characters", std::string(31, 'a'), SAVE::Saved, nullptr},
        {"32 characters", std::string(32, 'a'), SAVE::BadName, nullptr},
        {"a slash", "../evil", SAVE::BadName, nullptr},
        {"a backslash", "a\\b", SAVE::BadName, nullptr},
        {"a dot", "a.b", SAVE::BadName, nullptr},
    };
    for (const Case& c : cases) {
        StickerRig rig;
        EXPECT_EQ(StickerFiles::Save(*rig.canvas, c.typed), c.result) << c.what;
        if (c.file) {
            // An 18 byte TGA header and 64 * 64 texels of 4 bytes: 18 + 16384 = 16402.
            EXPECT_EQ(ScratchDir::Read(c.file).size(), 16402u) << c.what;
        }
        const std::vector<std::string> listed = StickerFiles::List();
        // A refused name must leave no sticker behind, and a saved one exactly one.
        EXPECT_EQ(listed.size(), c.result == SAVE::Saved ? 1u : 0u) << c.what;
    }
}

TEST(StickerFilesSave, ByteGoldenOfMyPlane)
{
    StickerRig rig;
    // Removes the green texel set by the rig, which would otherwise be part of the golden picture.
    rig.canvas->Clear();
    // A scripted picture: a red frame, a blue diagonal, a half-transparent
    // green corner.
    const PaintCanvas::BrushMask small = PaintPalette::MakeBrush(PaintPalette::kSmallBrushRadius);
    rig.canvas->DrawLine(0xFFFF0000u, kViewX, kViewY, kViewX + 255, kViewY, nullptr);
    rig.canvas->DrawLine(0xFF0000FFu, kViewX, kViewY, kViewX + 255, kViewY + 255, &small);
    // The point lies above the diagonal, so the fill stops at the red row and the blue line and
    // leaves the lower left half empty.
    rig.canvas->FloodFill(0x8000FF00u, ScreenX(50), ScreenY(10));
    ASSERT_EQ(StickerFiles::Save(*rig.canvas, "my plane"), SAVE::Saved);
    const std::string bytes = ScratchDir::Read("User/Save/Stickers/my_plane.tga");
    ASSERT_EQ(bytes.size(), 16402u);
    EXPECT_EQ(bytes[2], 2);
    // Width and height, 64 each, low byte first. The length is given because the text contains
    // zero bytes and would otherwise end after the first character.
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x40\x00\x40\x00", 4));
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(uint8_t(bytes[17]), 0x20);
    const std::string golden = ScratchDir::Read(std::string(VO_TEST_SOURCE_DIR) + "/paint/golden/my_plane.tga");
    // With the variable set, the new bytes become the golden file and the test is skipped instead
    // of passed. The size was asserted before, so a file of another length never gets here.
    if (std::getenv("VO_UPDATE_GOLDEN")) {
        ScratchDir::Write(std::string(VO_TEST_SOURCE_DIR) + "/paint/golden/my_plane.tga", bytes);
        GTEST_SKIP() << "golden written";
    }
    EXPECT_EQ(bytes.size(), golden.size());
    // Compared as a truth value, so that a failure does not print 16 KB of binary data.
    EXPECT_TRUE(bytes == golden) << "my_plane.tga differs from its golden";
}

TEST(StickerFilesSave, AnExistingStickerIsNeverReplaced)
{
    StickerRig rig;
    ASSERT_EQ(StickerFiles::Save(*rig.canvas, "twice"), SAVE::Saved);
    const std::string first = ScratchDir::Read("User/Save/Stickers/twice.tga");
    // Changes the picture, so that a second write would show up as different bytes.
    rig.canvas->SetPixel(0xFFFF0000u, 20, 20);
    EXPECT_EQ(StickerFiles::Save(*rig.canvas, "twice"), SAVE::Exists);
    EXPECT_EQ(ScratchDir::Read("User/Save/Stickers/twice.tga"), first);
    EXPECT_EQ(StickerFiles::List(), std::vector<std::string>{"twice.tga"});
}

// A data root without the sticker folder gets it with its first sticker;
// where the folder cannot be made (a file stands in its place) the save
// fails, says why and leaves nothing.
TEST(StickerFilesSave, AMissingFolderIsMadeAndOneThatCannotBeFailsLeavingNothing)
{
    {
        // No .keep is written here, so the sticker folder is missing and Save has to make it.
        ScratchDir dir;
        CanvasRig rig;
        rig.canvas->SetPixel(0xFFFF0000u, 1, 1);
        EXPECT_EQ(StickerFiles::Save(*rig.canvas, "first"), SAVE::Saved);
        EXPECT_EQ(StickerFiles::List(), std::vector<std::string>{"first.tga"});
    }
    ScratchDir dir;
    // A plain file takes the folder's name, so the folder cannot be made; it must still have its
    // text at the end.
    ScratchDir::Write("User/Save/Stickers", "not a folder");
    CanvasRig rig;
    rig.canvas->SetPixel(0xFFFF0000u, 1, 1);
    LogCapture log;
    EXPECT_EQ(StickerFiles::Save(*rig.canvas, "lost"), SAVE::Failed);
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_TRUE(StickerFiles::List().empty());
    EXPECT_EQ(ScratchDir::Read("User/Save/Stickers"), "not a folder");
}

TEST(StickerFilesSave, NoStagedFileIsLeft)
{
    StickerRig rig;
    ASSERT_EQ(StickerFiles::Save(*rig.canvas, "clean"), SAVE::Saved);
    // The refused second save is run as well, as it must not leave a file either.
    ASSERT_EQ(StickerFiles::Save(*rig.canvas, "clean"), SAVE::Exists);
    int files = 0;
    KpFileInfo info(nullptr);
    // Looks at every entry and not just at those List reports, so a leftover under another name or
    // extension would be counted. Only clean.tga may remain besides .keep.
    for (info.FindFirst("User\\Save\\Stickers\\*"); info.IsValid(); info.FindNext())
        files += !info.IsSubDir() && std::string(info.GetFilename()) != ".keep";
    EXPECT_EQ(files, 1);
}

TEST(StickerFilesLoad, AnEmptyFolderListsNothing)
{
    ScratchDir dir;
    // Here the folder does not exist yet, and the list is simply empty. The text file written next
    // creates it but is no sticker, so it is not listed.
    EXPECT_TRUE(StickerFiles::List().empty());
    ScratchDir::Write("User/Save/Stickers/readme.txt", "x");
    EXPECT_TRUE(StickerFiles::List().empty());
}

} // namespace
