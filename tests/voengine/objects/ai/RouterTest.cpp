// The room route graph: nodes by name, links both ways, the lazy route
// search and opening and closing connections.
#include "voengine/objects/ai/VoAIrouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A graph of named rooms and links given as "a-b" pairs; each link's
// position says which it is: x = its number, z = 0.
std::unique_ptr<VoAIrouter> Graph(const std::vector<const char*>& rooms, const std::vector<std::string>& links)
{
    // Nodes get their ids in the order of the rooms, starting at 0, which is why tests can pass
    // plain numbers: with rooms a, b, c, a is 0 and c is 2. The rooms must go in before the links,
    // because AddLink refuses a name the router does not hold.
    auto r = std::make_unique<VoAIrouter>();
    for (const char* room : rooms)
        EXPECT_EQ(r->AddNode(room), 0) << room;
    for (size_t i = 0; i < links.size(); ++i) {
        // The pair splits at the first dash, so a room name must not contain one: "a-backyard"
        // gives "a" and "backyard".
        const size_t dash = links[i].find('-');
        const std::string a = links[i].substr(0, dash), b = links[i].substr(dash + 1);
        EXPECT_EQ(r->AddLink(a.c_str(), b.c_str(), "", EkCoord3d(float(i), 0, 0), EkCoord3d(0, 0, 1)), 0) << links[i];
    }
    return r;
}

// The name must be a room of the graph, since GetNodeByName returns null for an unknown one.
int Id(const VoAIrouter& r, const char* name) { return r.GetNodeByName(name)->GetID(); }

// The rooms passed from one room to another, following next hops.
std::string Walk(VoAIrouter& r, const char* from, const char* to)
{
    std::string path = from;
    int at = Id(r, from);
    const int goal = Id(r, to);
    // A router holds at most 64 rooms, so a path that visits no room twice needs at most 63 hops;
    // the limit ends the loop if next hops run in a circle. When both names are the same room, no
    // hop is asked for and the path is that one name.
    for (int steps = 0; at != goal && steps < 64; ++steps) {
        at = r.GetNextNodeID(at, goal);
        if (at == VoAIrouter::kNoRoute)
            return path + " -";
        path += std::string(" ") + r.GetNodeByID(at)->GetName();
    }
    return path;
}

} // namespace

TEST(VoAIrouter, SixtyFourRoomsAtMostAndNoSecondOfOneName)
{
    VoAIrouter r;
    // Ids run from 0 to 63, so this loop fills the router exactly.
    for (int i = 0; i < VoAIrouter::kMaxNodes; ++i)
        ASSERT_EQ(r.AddNode(("room" + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(r.GetNodeCount(), 64) << "the last room accepted";
    EXPECT_EQ(r.AddNode("room64"), -1) << "the first refused";
    // room64 was refused above, so it is an unknown name here, tried as the far end and then as
    // the near end.
    EXPECT_EQ(r.AddLink("room0", "room64", "", EkCoord3d(), EkCoord3d()), -1);
    EXPECT_EQ(r.AddLink("room64", "room0", "", EkCoord3d(), EkCoord3d()), -1);
    EXPECT_EQ(r.GetNodeByName("room63")->GetID(), 63);
    EXPECT_EQ(r.GetNodeByName("ROOM17")->GetID(), 17) << "names ignore case";
    EXPECT_EQ(r.GetNodeByID(64), nullptr);

    // A fresh router is needed: the first one is full, so a refusal there could come from the room
    // limit instead of the name.
    VoAIrouter d;
    EXPECT_EQ(d.AddNode("hall"), 0);
    EXPECT_EQ(d.AddNode("Hall"), -1);
    EXPECT_EQ(d.AddNode(""), -1);
    EXPECT_EQ(d.AddNode(nullptr), -1);
    EXPECT_EQ(d.GetNodeCount(), 1);
}

TEST(VoAIrouter, NamesAreFoundWhateverTheOrderTheyCameIn)
{
    // The names are neither sorted nor of one case. However the lookup is arranged, the id must be
    // the place in the order of adding: zoo is 3, bath is 4.
    const std::vector<const char*> names = {"kitchen", "attic", "Hall", "zoo", "bath", "livingroom", "cellar"};
    VoAIrouter r;
    for (const char* n : names)
        r.AddNode(n);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_NE(r.GetNodeByName(names[i]), nullptr) << names[i];
        EXPECT_EQ(r.GetNodeByName(names[i])->GetID(), int(i)) << names[i];
        EXPECT_STREQ(r.GetNodeByID(int(i))->GetName(), names[i]);
    }
    EXPECT_EQ(r.GetNodeByName("garage"), nullptr);
    EXPECT_EQ(r.GetNodeByName(nullptr), nullptr);
}

TEST(VoAIrouter, OnePortalGivesALinkEachWay)
{
    VoAIrouter r;
    r.AddNode("a");
    r.AddNode("b");
    ASSERT_EQ(r.AddLink("a", "b", "", EkCoord3d(1, 2, 3), EkCoord3d(0, 0, 1)), 0);
    AILink* ab = r.GetNextLink("a", "b");
    AILink* ba = r.GetNextLink("b", "a");
    ASSERT_NE(ab, nullptr);
    ASSERT_NE(ba, nullptr);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab->GetPos()->z, 3.0f);
    EXPECT_EQ(ba->GetPos()->z, 3.0f);
    // The way back keeps the direction as it was given to AddLink: z stays 1 and is not turned to
    // -1.
    EXPECT_EQ(ba->GetDirection()->z, 1.0f);
    EXPECT_STREQ(ab->GetDynamicObjectName(), "");
    EXPECT_TRUE(ab->IsActive());
    EXPECT_EQ(r.GetNextLink("a", "nowhere"), nullptr);
    EXPECT_EQ(r.GetNextLink("nowhere", "a"), nullptr);
    // Ids outside the graph are answered like unknown names: no link here, kNoRoute below.
    EXPECT_EQ(r.GetNextLink(0, 99), nullptr);
    EXPECT_EQ(r.GetNextNodeID(-1, 0), VoAIrouter::kNoRoute);
}

TEST(VoAIrouter, RoomsInARowRouteThroughTheMiddle)
{
    auto r = Graph({"a", "b", "c"}, {"a-b", "b-c"});
    // This call has to come first, because it runs the search that records the route. GetNextHop
    // and GetCost below only read what is recorded; the cost is 1 + 1 = 2.
    EXPECT_EQ(r->GetNextNodeID(Id(*r, "a"), Id(*r, "c")), Id(*r, "b"));
    EXPECT_EQ(r->GetNextHop(0, 2), 1);
    EXPECT_FLOAT_EQ(r->GetCost(0, 2), 2.0f);
    EXPECT_EQ(r->GetNextHop(1, 2), 2) << "the direct hop stays";
    // For rooms that are not neighbours, GetNextLink gives the link to the first hop, so the
    // portal depends on where the trip starts: link 0 from a, link 1 from c.
    EXPECT_EQ(r->GetNextLink("a", "c")->GetPos()->x, 0.0f) << "through the a-b portal";
    EXPECT_EQ(r->GetNextLink("c", "a")->GetPos()->x, 1.0f) << "through the b-c portal";
}

TEST(VoAIrouter, RoutesAcrossSeveralRooms)
{
    struct Case {
        std::vector<const char*> rooms;
        std::vector<std::string> links;
        const char* from;
        const char* to;
        const char* path;
    };
    // In the ring, a to d takes two hops through e against three through b and c. Where the graph
    // is in two parts, the expected path ends in a dash.
    const Case cases[] = {
        {{"a", "b", "c", "d", "e"}, {"a-b", "b-c", "c-d", "d-e"}, "a", "e", "a b c d e"},
        {{"a", "b", "c", "d", "e"}, {"a-b", "b-c", "c-d", "d-e"}, "e", "a", "e d c b a"},
        // The shorter of two ways round a ring.
        {{"a", "b", "c", "d", "e"}, {"a-b", "b-c", "c-d", "d-e", "e-a"}, "a", "d", "a e d"},
        {{"a", "b", "c", "d"}, {"a-b", "c-d"}, "a", "d", "a -"},
        // A dead end on the way is left.
        {{"a", "x", "b", "c"}, {"a-x", "a-b", "b-c"}, "a", "c", "a b c"},
    };
    for (const Case& c : cases) {
        auto r = Graph(c.rooms, c.links);
        EXPECT_EQ(Walk(*r, c.from, c.to), c.path);
    }
}

TEST(VoAIrouter, ClosingAConnectionCutsNewSearches)
{
    auto r = Graph({"a", "b", "c"}, {"a-b", "b-c"});
    r->DisableLink("a", "b");
    EXPECT_EQ(r->GetNextNodeID(Id(*r, "a"), Id(*r, "b")), VoAIrouter::kNoRoute);
    EXPECT_EQ(r->GetNextLink("a", "b"), nullptr);
    // c is cut off as well, since the only way from a to c leads through b.
    EXPECT_EQ(r->GetNextNodeID(Id(*r, "a"), Id(*r, "c")), VoAIrouter::kNoRoute);
    EXPECT_NE(r->GetNextLink("b", "c"), nullptr) << "other connections stay";
    r->EnableLink("a", "b");
    EXPECT_EQ(r->GetNextNodeID(Id(*r, "a"), Id(*r, "b")), Id(*r, "b"));
    EXPECT_EQ(Walk(*r, "c", "a"), "c b a");
    r->DisableLink("a", "nowhere"); // nothing happens
    r->EnableLink("nowhere", "a");
    EXPECT_EQ(r->GetNextNodeID(Id(*r, "a"), Id(*r, "b")), Id(*r, "b"));
}

TEST(VoAIrouter, ARouteFoundBeforeAConnectionClosesStays)
{
    auto r = Graph({"a", "b", "c"}, {"a-b", "b-c"});
    // The walk records b as the next hop from a to c. Closing b-c does not clear that entry, so a
    // later walk would still go to b and stop there, as "a b -".
    EXPECT_EQ(Walk(*r, "a", "c"), "a b c");
    r->DisableLink("b", "c");
    EXPECT_EQ(r->GetNextNodeID(Id(*r, "a"), Id(*r, "c")), Id(*r, "b")) << "recorded earlier";
    EXPECT_EQ(r->GetNextNodeID(Id(*r, "b"), Id(*r, "c")), VoAIrouter::kNoRoute);
}

TEST(VoAIrouter, ResetForgetsRoutesButCanKeepDirectLinks)
{
    auto r = Graph({"a", "b", "c"}, {"a-b", "b-c"});
    Walk(*r, "a", "c");
    // With true, the found route from a to c is dropped but neighbours keep their direct hops, so
    // the next walk can search again. With false those go too, and a search has nothing to start
    // from.
    r->ResetPaths(true);
    EXPECT_EQ(r->GetNextHop(0, 2), VoAIrouter::kNoRoute);
    EXPECT_EQ(r->GetNextHop(0, 1), 1);
    EXPECT_EQ(Walk(*r, "a", "c"), "a b c");
    r->ResetPaths(false);
    EXPECT_EQ(r->GetNextNodeID(0, 1), VoAIrouter::kNoRoute);
}

TEST(VoAIrouter, YardLinksCostMoreButRoutesStillReachTheYards)
{
    auto r = Graph({"frontyard", "hall", "kitchen", "attic"}, {"frontyard-hall", "hall-kitchen", "kitchen-attic"});
    r->ApplyYardCost("frontyard");
    r->ApplyYardCost("backyard"); // none here: nothing happens
    EXPECT_FLOAT_EQ(r->GetCost(Id(*r, "hall"), Id(*r, "frontyard")), VoAIrouter::kYardCost);
    EXPECT_FLOAT_EQ(r->GetCost(Id(*r, "frontyard"), Id(*r, "hall")), VoAIrouter::kYardCost);
    EXPECT_FLOAT_EQ(r->GetCost(Id(*r, "hall"), Id(*r, "kitchen")), 1.0f);
    // This must be read before the walks, which record a cost for pairs they search. A cost of 0
    // means nothing is recorded, not that the way is free.
    EXPECT_FLOAT_EQ(r->GetCost(Id(*r, "kitchen"), Id(*r, "frontyard")), 0.0f) << "no link, no cost";
    EXPECT_EQ(Walk(*r, "attic", "frontyard"), "attic kitchen hall frontyard");
    EXPECT_EQ(Walk(*r, "frontyard", "attic"), "frontyard hall kitchen attic");
    // The walk from attic recorded this sum: 1 to kitchen, 1 to hall and 4 into the yard.
    EXPECT_FLOAT_EQ(r->GetCost(Id(*r, "attic"), Id(*r, "frontyard")), 6.0f);
}

TEST(VoAIrouter, TheCheaperOfTwoWaysIntoAYardIsTaken)
{
    // The direct link costs 4; round through the house, 1 + 1 + 4.
    auto r = Graph({"backyard", "a", "b", "c"}, {"a-backyard", "a-b", "b-c", "c-backyard"});
    r->ApplyYardCost("backyard");
    EXPECT_EQ(Walk(*r, "a", "backyard"), "a backyard");
    // Both ways from a to c have two hops, so only the cost decides: 1 + 1 = 2 through b against 4
    // + 4 = 8 through the yard.
    EXPECT_EQ(Walk(*r, "a", "c"), "a b c");
}
