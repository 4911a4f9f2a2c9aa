/*
 * Puts the sticker save, load, pen size and message windows through their button events and checks
 * what reaches the scratch folder, the canvas and the pen. Each test opens a window with new,
 * types or picks, then hands a release event straight to the window instead of clicking at a
 * position. The windows work on one canvas, which the fixture marks with a green pixel at (5, 5),
 * and those that take a closing callback count it in closed. IsAlive is read after a window has
 * closed, so the object has to outlive its own closing for the rest of the test.
 */
#include "PaintTestKit.h"

#include "editors/paint/PaintFreehandTool.h"
#include "editors/paint/PaintSizeWindow.h"
#include "editors/paint/PrLoadSticker.h"
#include "editors/paint/PrMessageWindow.h"
#include "editors/paint/PrSaveSticker.h"
#include "voengine/gui/GuiTestKit.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadImage.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/gui/GadTextEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace painttest;

namespace {

constexpr uint32_t kGreen = 0xFF00FF00u;

// The canvas is built after the bank is attached to the device, and the bank is let go only after
// the base fixture has torn down.
class PaintDialogTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        bank.AttachTo(&device);
        canvas = new PaintCanvas(&device, &bank);
        canvas->SetViewPosition(kViewX, kViewY);
        // The green pixel keeps the canvas from being empty and shows in the load tests whether a
        // picture was replaced or left alone.
        canvas->SetPixel(kGreen, 5, 5);
    }
    void TearDown() override
    {
        GuiTest::TearDown();
        bank.Detach();
    }
    // Writing a file is what brings the folder into being. The .keep file must not count as a
    // sticker: tests with nothing else in the folder expect an empty list.
    void MakeStickerFolder() { ASSERT_TRUE(ScratchDir::Write("User/Save/Stickers/.keep", "")); }
    // A button release as the toolkit reports it.
    static void Release(VoWindowCallback& window, unsigned handle)
    {
        VoWindowEvent event(handle, VOWINDOWEVENT_OFF, nullptr);
        window.WindowEvent(&event);
    }
    // The texts of the open message windows, front first.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        // Closed windows are passed over even if they are still in the chain. A window without a
        // caption counts as an empty text, because a std::string cannot be built from a null
        // pointer.
        for (VoWindow* w = main->GetFirstTopWindow(); w; w = w->GetSibblingWin())
            if (dynamic_cast<PrMessageWindow*>(w) && w->IsAlive())
                out.push_back(w->GetCaption() ? w->GetCaption() : "");
        return out;
    }

    GtTextureBank bank;
    PaintCanvas* canvas = nullptr;
    int closed = 0;
};

TEST_F(PaintDialogTest, SaveWritesTheTypedName)
{
    MakeStickerFolder();
    auto* dialog = new PrSaveSticker(*canvas, [this] { ++closed; });
    EXPECT_EQ(dialog->GetList()->GetEntryCount(), 0);
    // Nothing is clicked first, so the name field must take the typing as soon as the dialog
    // opens.
    Type("my plane");
    EXPECT_STREQ(dialog->GetField()->GetText(), "my plane");
    Release(*dialog, dialog->GetSaveHandle());
    // The space in the name becomes an underscore in the file name. The size is the 18 byte TGA
    // header and 64 x 64 pixels of 4 bytes: 18 + 16384 = 16402.
    EXPECT_EQ(ScratchDir::Read("User/Save/Stickers/my_plane.tga").size(), 16402u);
    EXPECT_FALSE(dialog->IsAlive());
    EXPECT_EQ(closed, 1);
}

TEST_F(PaintDialogTest, TheFieldRefusesWhatNoPeerTakes)
{
    MakeStickerFolder();
    auto* dialog = new PrSaveSticker(*canvas, nullptr);
    // Slash, backslash, dot and colon are dropped one by one while the letters around them stay,
    // so nine typed characters leave five.
    Type("a/b\\c.d:e");
    EXPECT_STREQ(dialog->GetField()->GetText(), "abcde");
    // Five characters are already there, so only 26 of these 40 fit before the field is full at
    // 31.
    Type(std::string(40, 'x').c_str());
    EXPECT_EQ(dialog->GetField()->GetLength(), 31u);
}

// A name that is taken is neither overwritten nor closed upon: the field changes to MySticker and
// the dialog waits for another save.
TEST_F(PaintDialogTest, SavingTwiceAnswersMySticker)
{
    MakeStickerFolder();
    auto* first = new PrSaveSticker(*canvas, nullptr);
    Type("twice");
    Release(*first, first->GetSaveHandle());
    const std::string saved = ScratchDir::Read("User/Save/Stickers/twice.tga");
    // Changes the canvas between the two saves, so that an overwritten file would differ from the
    // bytes read before.
    canvas->SetPixel(0xFFFF0000u, 9, 9);
    auto* second = new PrSaveSticker(*canvas, [this] { ++closed; });
    // The list's first entry is the sticker saved before: its name is in
    // the field.
    EXPECT_STREQ(second->GetField()->GetText(), "twice");
    Release(*second, second->GetSaveHandle());
    EXPECT_STREQ(second->GetField()->GetText(), "MySticker");
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(ScratchDir::Read("User/Save/Stickers/twice.tga"), saved);
}

TEST_F(PaintDialogTest, AnEmptyNameDoesNothing)
{
    // With no sticker in the folder there is no first entry to fill the field, which is how the
    // name comes to be empty here.
    MakeStickerFolder();
    auto* dialog = new PrSaveSticker(*canvas, [this] { ++closed; });
    Release(*dialog, dialog->GetSaveHandle());
    EXPECT_TRUE(dialog->IsAlive());
    Release(*dialog, dialog->GetCancelHandle());
    EXPECT_FALSE(dialog->IsAlive());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Messages().empty());
}

// The sticker folder is made by the first save; one that cannot be made (a
// file stands where it goes) is told of.
TEST_F(PaintDialogTest, SavingWhereTheFolderCannotBeMadeTellsSo)
{
    // No MakeStickerFolder here: a plain file takes the folder's path. The failed save still
    // closes the dialog and runs the callback, and the message is what remains open.
    ASSERT_TRUE(ScratchDir::Write("User/Save/Stickers", "not a folder"));
    auto* dialog = new PrSaveSticker(*canvas, [this] { ++closed; });
    Type("lost");
    Release(*dialog, dialog->GetSaveHandle());
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(dialog->IsAlive());
    EXPECT_EQ(closed, 1);
}

TEST_F(PaintDialogTest, LoadPutsTheFirstStickerOnTheCanvas)
{
    MakeStickerFolder();
    // The file gets the red pixel and the fixture's green one at (5, 5). The canvas is then
    // cleared and given only (0, 0), so the two pictures share no pixel and each check tells which
    // one is showing.
    canvas->SetPixel(0xFFFF0000u, 60, 60);
    ASSERT_TRUE(canvas->Save("User\\Save\\Stickers\\first.tga"));
    canvas->Clear();
    canvas->SetPixel(kGreen, 0, 0);
    // Puts the picture with (0, 0) into the undo copy. Loading must leave that picture there, or
    // the SwapUndo at the end would bring back something else.
    canvas->SaveUndo();
    auto* dialog = new PrLoadSticker(canvas, [this] { ++closed; });
    // Nothing was selected by hand: the first entry is chosen on opening, and its preview texture
    // has to exist already.
    EXPECT_EQ(dialog->GetChosen(), "first.tga");
    EXPECT_NE(GtTextureReference::GetTexture(dialog->GetPreview()->GetTexture()), nullptr);
    Release(*dialog, dialog->GetLoadHandle());
    EXPECT_FALSE(dialog->IsAlive());
    EXPECT_EQ(closed, 1);
    EXPECT_NE(canvas->GetRawPixel(60, 60), 0u);
    EXPECT_NE(canvas->GetRawPixel(5, 5), 0u);
    EXPECT_EQ(canvas->GetRawPixel(0, 0), 0u);  // the file's picture replaced the canvas
    canvas->SwapUndo();  // the undo copy is the one from before
    EXPECT_EQ(canvas->GetRawPixel(60, 60), 0u);
    EXPECT_NE(canvas->GetRawPixel(0, 0), 0u);
}

// Load with nothing to choose counts as a plain close: the callback runs, no message appears and
// the canvas keeps its pixel.
TEST_F(PaintDialogTest, AnEmptyListOnlyCloses)
{
    MakeStickerFolder();
    const uint32_t before = canvas->GetRawPixel(5, 5);
    auto* dialog = new PrLoadSticker(canvas, [this] { ++closed; });
    EXPECT_EQ(dialog->GetList()->GetEntryCount(), 0);
    Release(*dialog, dialog->GetLoadHandle());
    EXPECT_FALSE(dialog->IsAlive());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(canvas->GetRawPixel(5, 5), before);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PaintDialogTest, ADamagedStickerTellsSo)
{
    // The length is given because the text begins with a zero byte and would otherwise end at
    // once. Four bytes are fewer than a TGA header has.
    ASSERT_TRUE(ScratchDir::Write("User/Save/Stickers/broken.tga", std::string("\0\0\2\0", 4)));
    auto* dialog = new PrLoadSticker(canvas, nullptr);
    Release(*dialog, dialog->GetLoadHandle());
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_NE(canvas->GetRawPixel(5, 5), 0u);
}

TEST_F(PaintDialogTest, WithoutCanvasLoadOnlyCloses)
{
    MakeStickerFolder();
    // The fixture's canvas only supplies a file to choose. The dialog itself gets no canvas, so it
    // has an entry but nowhere to put it.
    ASSERT_TRUE(canvas->Save("User\\Save\\Stickers\\one.tga"));
    auto* dialog = new PrLoadSticker(nullptr, [this] { ++closed; });
    Release(*dialog, dialog->GetLoadHandle());
    EXPECT_FALSE(dialog->IsAlive());
    EXPECT_EQ(closed, 1);
}

// A choice reaches the pen with the ON event, before OK. Cancel therefore has to put back the size
// from when the window opened: small, then large at once, then small again. OK leaves the pixel
// size standing.
TEST_F(PaintDialogTest, SizeWindowChoosesAtOnceAndCancels)
{
    FakeHost host(canvas);
    PaintPenTool pen(host);
    pen.SetSize(PAINT_BRUSH_SMALL);
    auto* window = new PaintSizeWindow(pen);
    EXPECT_EQ(pen.GetSize(), PAINT_BRUSH_SMALL);
    VoWindowEvent large(window->GetChoiceHandle(PAINT_BRUSH_LARGE), VOWINDOWEVENT_ON, nullptr);
    window->WindowEvent(&large);
    EXPECT_EQ(pen.GetSize(), PAINT_BRUSH_LARGE);
    Release(*window, window->GetCancelHandle());
    EXPECT_EQ(pen.GetSize(), PAINT_BRUSH_SMALL);
    EXPECT_FALSE(window->IsAlive());

    auto* again = new PaintSizeWindow(pen);
    VoWindowEvent pixel(again->GetChoiceHandle(PAINT_BRUSH_PIXEL), VOWINDOWEVENT_ON, nullptr);
    again->WindowEvent(&pixel);
    Release(*again, again->GetOkHandle());
    EXPECT_EQ(pen.GetSize(), PAINT_BRUSH_PIXEL);
    // A button without a role of its own (its caption is no help: every
    // missing text reads the same) is ignored.
    auto* third = new PaintSizeWindow(pen);
    Release(*third, 12345);
    EXPECT_TRUE(third->IsAlive());
}

TEST_F(PaintDialogTest, MessageWindowClosesWithOk)
{
    auto* message = new PrMessageWindow("Nothing to save", "Message");
    EXPECT_STREQ(message->GetCaption(), "Message");
    EXPECT_GT(message->GetSize().x, 20.0f);
    // A release from a handle that is not the OK button's must leave the window open.
    Release(*message, message->GetOkHandle() + 1000);
    EXPECT_TRUE(message->IsAlive());
    Release(*message, message->GetOkHandle());
    EXPECT_FALSE(message->IsAlive());
}

} // namespace
