// The settings windows of doors, hatches and windows: what they show, what
// OK stores, and that they store nothing once the world's objects are gone.
#include "game/app/AppTestKit.h"

#include "editors/house/objects/HouseObjectIds.h"
#include "editors/house/interactive/InteractiveDoor.h"
#include "editors/house/interactive/InteractiveObjectSet.h"
#include "editors/house/interactive/InteractiveSettingsWindow.h"

#include "SceneKit.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/gui/GadCheckbox.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Lays out the user data of one interactive null: the tag in bytes 0 to 3, the type's name from
// byte 4. At most 127 characters are copied into a zeroed buffer, so even a longer name, cut
// short, still ends in a zero at byte 131. "IaDoor" fills bytes 4 to 9.
std::vector<char> Record(const char* type)
{
    std::vector<char> data(133, 0);
    std::memcpy(data.data(), "INS3", 4);
    std::strncpy(data.data() + 4, type, 127);
    return data;
}

class SettingsWindows : public apptest::AppFixture {
protected:
    // The base fixture has to be up before rooms are made, and the nulls must stand in the room
    // before Create turns them into objects. One null per type lets Find go by type alone.
    void SetUp() override
    {
        AppFixture::SetUp();
        room = world->CreateRoom();
        for (const char* type : {"IaDoor", "IaHatch", "IaWindow", "IaBlind"}) {
            EkNull* n = scenekit::PlaceNull(room, type, EkCoord3d());
            const std::vector<char> data = Record(type);
            n->SetUserData(data.data(), int(data.size()));
        }
        set->Create(world, ids);
    }
    InteractiveObject* Find(const char* type)
    {
        for (size_t i = 0; i < set->Count(); ++i)
            if (set->Get(i)->GetType() == type)
                return set->Get(i);
        return nullptr;
    }
    // Clicks without a mouse: the window gets the OFF event directly, and the handle alone tells
    // it which button was meant.
    void Press(InteractiveSettingsWindow* w, unsigned handle)
    {
        VoWindowEvent e(handle, VOWINDOWEVENT_OFF, nullptr);
        w->WindowEvent(&e);
    }

    EkRoot root;
    // Takes the address of root, so root must stay declared above it: members are initialised in
    // declaration order.
    EkWorld* world = new EkWorld(&root);
    EkRoom* room = nullptr;
    HouseObjectIds ids;
    std::shared_ptr<InteractiveObjectSet> set = std::make_shared<InteractiveObjectSet>();
};

TEST_F(SettingsWindows, EachKindHasItsSizeCaptionAndBoxes)
{
    const struct {
        const char* type;
        InteractiveObject::Config kind;
        float w, h;
        size_t boxes;
    } cases[] = {{"IaDoor", InteractiveObject::Config::Door, 200, 210, 8},
                 {"IaHatch", InteractiveObject::Config::Hatch, 210, 80, 2},
                 {"IaWindow", InteractiveObject::Config::Window, 230, 80, 2}};
    for (const auto& c : cases) {
        InteractiveObject* o = Find(c.type);
        ASSERT_NE(o, nullptr) << c.type;
        InteractiveSettingsWindow* w = InteractiveSettingsWindow::Open(set, *o, c.kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetSize().x, c.w) << c.type;
        EXPECT_EQ(w->GetSize().y, c.h) << c.type;
        EXPECT_EQ(w->GetBoxes().size(), c.boxes) << c.type;
        // No button was pressed, so the test deletes the window itself.
        delete w;
    }
    EXPECT_EQ(InteractiveSettingsWindow::Open(set, *Find("IaBlind"), InteractiveObject::Config::None), nullptr);
}

TEST_F(SettingsWindows, OkStoresTheDoorsBoxesAndCancelNothing)
{
    auto* door = dynamic_cast<InteractiveDoor*>(Find("IaDoor"));
    ASSERT_NE(door, nullptr);
    // Set before Open, so that the box can start from it. Box 4 belongs to locks[2], two places
    // further on, while box 0 belongs to open.
    door->locks[2] = 1;
    InteractiveSettingsWindow* w = InteractiveSettingsWindow::Open(set, *door, InteractiveObject::Config::Door);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->GetBoxes()[4]->GetState()) << "lock 3 starts ticked";
    w->GetBoxes()[0]->SetState(true);
    Press(w, w->GetOkHandle());
    EXPECT_EQ(door->open, 1);
    // OK stores the untouched boxes as well, and the lock must survive that.
    EXPECT_EQ(door->locks[2], 1);

    InteractiveObject* pane = Find("IaWindow");
    InteractiveSettingsWindow* c = InteractiveSettingsWindow::Open(set, *pane, InteractiveObject::Config::Window);
    c->GetBoxes()[0]->SetState(true);
    Press(c, c->GetCancelHandle());
    EXPECT_EQ(pane->open, 0);
}

TEST_F(SettingsWindows, AfterTheWorldsObjectsAreReplacedOkStoresNothing)
{
    InteractiveObject* hatch = Find("IaHatch");
    InteractiveSettingsWindow* w = InteractiveSettingsWindow::Open(set, *hatch, InteractiveObject::Config::Hatch);
    ASSERT_NE(w, nullptr);
    w->GetBoxes()[0]->SetState(true);
    // A world load: the same ids come back for new objects.
    HouseObjectIds fresh;
    // From here on hatch may point to an object that is gone, so the check below looks the new one
    // up by type.
    set->Create(world, fresh);
    Press(w, w->GetOkHandle());
    EXPECT_EQ(Find("IaHatch")->open, 0);

    InteractiveSettingsWindow* gone =
        InteractiveSettingsWindow::Open(set, *Find("IaHatch"), InteractiveObject::Config::Hatch);
    gone->GetBoxes()[0]->SetState(true);
    // Drops the fixture's reference while the window is still open. No object is left to compare,
    // so the test is that OK returns normally.
    set.reset();
    Press(gone, gone->GetOkHandle());
}

} // namespace
