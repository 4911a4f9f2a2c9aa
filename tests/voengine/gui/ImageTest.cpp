// Images alone and in image lists: size from the texture, centring, the
// focus only inside a list, missing textures, listing a directory and
// selecting by name.
#include "GuiTestKit.h"
#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadImageListbox.h"

#include <string>

namespace {

class GadImageTest : public guitest::DialogTest {};

} // namespace

TEST_F(GadImageTest, SizeFollowsTheTextureAndAMissingOneKeepsIt)
{
    // The path uses backslashes although the kit wrote the files with forward slashes, so loading
    // has to accept both. The image attaches itself to the dialog through the handle, which is why
    // nothing here deletes it.
    auto* image = new GadImage("Graphics\\Frontend\\Window", "listbox_bar", 5, 6, nullptr, dialog->GetHandle(),
                               false, false);
    EXPECT_EQ(image->GetSize().x, 16.0f);
    EXPECT_EQ(image->GetSize().y, 10.0f);
    EXPECT_EQ(std::string(image->GetImage()), "listbox_bar");
    // A failed load reports false but leaves the 16 x 10 size alone. A null directory, tried next,
    // also clears the image's name.
    EXPECT_FALSE(image->SetImage("Graphics\\Frontend\\Window", "missing", false));
    EXPECT_EQ(image->GetSize().x, 16.0f);
    EXPECT_FALSE(image->SetImage(static_cast<const char*>(nullptr), "x", false));
    EXPECT_EQ(image->GetImage(), nullptr);
    EXPECT_FALSE(image->ReqActivate()) << "alone an image never takes the focus";
}

TEST_F(GadImageTest, AutoCentreDrawsInTheMiddle)
{
    auto* image = new GadImage("Graphics\\Frontend\\Window", "listbox_bar", 0, 0, nullptr, dialog->GetHandle(),
                               false, false);
    // Turned off first so that the 36 x 30 size set next holds and leaves room around the texture.
    image->SetDynamicScale(false);
    image->SetSize(EkCoord2d(36, 30));
    image->SetAutoCenter(true);
    Draw();
    bool centred = false;
    // The free space is halved on both axes: (36 - 16) / 2 and (30 - 10) / 2 both give 10. The
    // dialog sits at 0, 0, so these are screen coordinates as well.
    for (const guitest::Drawn& d : screen.drawn)
        centred |= d.kind == guitest::Drawn::kBlit && d.x == 10 && d.y == 10 && d.w == 16;
    EXPECT_TRUE(centred);
}

TEST_F(GadImageTest, ImageListListsAndSelectsByName)
{
    auto* list = new GadImageListbox(0, 0, 200, 200, &heard, dialog->GetHandle());
    // The four are scroll_left, scroll_right, scroll_up and scroll_down. The scrollbar textures
    // lack the underscore after scroll and don't match.
    EXPECT_EQ(list->ListImages("Graphics\\Frontend\\Window", "scroll_*.gti"), 4);
    // Drops what listing reported, so the single event expected below comes from SelectImage.
    heard.heard.clear();
    // Upper case on purpose: names are matched without regard to case.
    EXPECT_TRUE(list->SelectImage("SCROLL_UP"));
    auto* selected = static_cast<GadImage*>(list->GetSelected());
    EXPECT_EQ(std::string(selected->GetImage()), "scroll_up");
    EXPECT_TRUE(selected->ReqActivate());
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].event, 8);
    EXPECT_FALSE(list->SelectImage("nothing"));
    // A listing that finds nothing still removes the entries of the one before.
    EXPECT_EQ(list->ListImages("nowhere", "*"), 0);
    EXPECT_EQ(list->GetEntryCount(), 0);
}
