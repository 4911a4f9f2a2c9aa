// The route graph of the demo house, as a mission builds it when the
// level's house is loaded.
#include "voengine/mission/MissionScenarioKit.h"
#include "voengine/objects/ai/VoAIrouter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class DemoHouseRoutes : public missiontest::ScenarioGame {};

TEST_F(DemoHouseRoutes, TheLivingRoomReachesTheKitchenThroughTheHall)
{
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    VoAIrouter* router = mission->GetRouter();
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetNodeCount(), 3);
    const AINode* living = router->GetNodeByName("livingroom");
    const AINode* hall = router->GetNodeByName("hall");
    const AINode* kitchen = router->GetNodeByName("kitchen");
    ASSERT_TRUE(living && hall && kitchen);
    EXPECT_EQ(router->GetNextNodeID(living->GetID(), kitchen->GetID()), hall->GetID());
    EXPECT_EQ(router->GetNextNodeID(kitchen->GetID(), living->GetID()), hall->GetID());
    // The doorway lies in the wall x = 10 and faces along x; the window in
    // the wall z = 24 faces along z.
    const AILink* door = router->GetNextLink("livingroom", "kitchen");
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(door->GetPos()->x, 10.0f, 0.01f);
    EXPECT_NEAR(std::fabs(door->GetDirection()->x), 1.0f, 0.01f);
    const AILink* window = router->GetNextLink("hall", "kitchen");
    ASSERT_NE(window, nullptr);
    EXPECT_NEAR(window->GetPos()->z, 24.0f, 0.01f);
    EXPECT_NEAR(std::fabs(window->GetDirection()->z), 1.0f, 0.01f);
    EXPECT_EQ(router->GetNextLink("livingroom", "attic"), nullptr);
}

} // namespace
