// The 3D scene view: its private room, a lent node going in and back, the
// camera placed for it, failures that leave the view as it was, and a
// view that never takes the focus.
#include "GuiTestKit.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/gui/GadScene.h"

#include <cstring>

namespace {

class GadSceneTest : public guitest::DialogTest {
protected:
    // The database is made after the base set-up has run and before a test builds its first
    // GadScene.
    void SetUp() override
    {
        DialogTest::SetUp();
        main->MakeDatabase();
    }
};

} // namespace

TEST_F(GadSceneTest, HasItsOwnNamedRoomAndNeverTakesTheFocus)
{
    // This child spans x 300 to 350, clear of the click at (50, 50), which lands in the view (10
    // to 210 across). It is made active before the click, so finding it still active shows that
    // the view did not take the focus.
    auto* other = new VoWindow(300, 0, 50, 50, VOWINDOWSTYLE_PLAIN, nullptr, dialog->GetHandle());
    auto* view = new GadScene(10, 10, 200, 150, dialog->GetHandle(), nullptr);
    ASSERT_NE(view->GetRoom(), nullptr);
    ASSERT_NE(view->GetCamera(), nullptr);
    EXPECT_STREQ(view->GetRoom()->name.GetName(), "GadSceneRoom");
    EXPECT_FALSE(view->ReqActivate());
    dialog->SetActiveChild(other);
    Draw();
    Click(50, 50);
    EXPECT_EQ(dialog->GetActiveChild(), other);
    // The outer width is the 200 asked for plus 10 for the frame.
    EXPECT_EQ(view->GetOuterSize().x, 210.0f) << "framed";
}

TEST_F(GadSceneTest, MissingFilesAndTemplatesGiveNull)
{
    auto* view = new GadScene(0, 0, 100, 100, dialog->GetHandle(), nullptr);
    EXPECT_EQ(view->AddObject("nowhere\\model.ekf", "nowhere", nullptr), nullptr);
    EXPECT_EQ(view->AddObject(nullptr, "x", nullptr), nullptr);
    // The cast picks the blueprint overload; a bare nullptr would match the node overload equally
    // well and not compile.
    EXPECT_EQ(view->AddObject(static_cast<EkBlueprint*>(nullptr)), nullptr);
    Draw();
}

TEST_F(GadSceneTest, LentNodeGoesBackToItsRoom)
{
    EkRoot root;
    EkWorld world(&root);
    EkRoom* home = world.CreateRoom();
    EkNamedSrtNode node;
    node.SetRoom(home, true);
    // A place away from zero, so that the zero read after lending shows the view moved the node.
    node.localPos = EkCoord3d(5, 6, 7);
    node.NotifyChange();
    {
        auto* view = new GadScene(0, 0, 100, 100, dialog->GetHandle(), nullptr);
        view->AddObject(&node);
        EXPECT_EQ(node.GetRoom(), view->GetRoom());
        EXPECT_EQ(node.localPos.x, 0.0f) << "centred on the view's origin";
        Draw();
        view->AddObject(static_cast<EkNamedSrtNode*>(nullptr));
        EXPECT_EQ(node.GetRoom(), home);
        EXPECT_EQ(view->GetLentNode(), nullptr);
        // Lent a second time so that deleting the view, not passing a null node, has to send it
        // home.
        view->AddObject(&node);
        delete view;
    }
    EXPECT_EQ(node.GetRoom(), home) << "given back when the view goes";
    // Locals are destroyed in reverse order, node before world, so the node leaves the room while
    // both still exist.
    node.SetRoom(nullptr, true);
}
