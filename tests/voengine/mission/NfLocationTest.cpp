/*
 * Puts named places on a mission list and looks them up by name. A place links itself in at the
 * head when made and out when destroyed, so Find, walking from the head, meets the newest first.
 * The name must match in full and in case.
 */
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/mission/NfLocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

EkPosition At(float x, float y, float z, EkRoom* room)
{
    EkPosition p;
    p = EkCoord3d(x, y, z);
    p.room = room;
    return p;
}

} // namespace

TEST(NfLocation, FoundByTheWholeNameCaseAndAll)
{
    EkWorld world(nullptr);
    EkRoom* kitchen = world.CreateRoom();
    EkRoom* hall = world.CreateRoom();
    NfMissionList* list = nullptr;
    // The vector owns the places, the list only links them. It is declared after the list head, so
    // the places are gone before the head is.
    std::vector<std::unique_ptr<NfLocation>> places;
    places.emplace_back(new NfLocation(&list, "Kitchen", At(1, 2, 3, kitchen)));
    places.emplace_back(new NfLocation(&list, "kitchen", At(4, 5, 6, kitchen)));
    places.emplace_back(new NfLocation(&list, "Hall", At(7, 8, 9, hall)));
    places.emplace_back(new NfLocation(&list, "Hall", At(0, 0, 0, hall)));
    auto* head = static_cast<NfLocation*>(list);

    struct Case {
        const char* name;
        const NfLocation* found;
    };
    const Case cases[] = {
        {"Kitchen", places[0].get()},
        {"kitchen", places[1].get()},
        {"KITCHEN", nullptr},
        {"Kitche", nullptr},
        {"Kitchens", nullptr},
        // Two of one name: the newest is found first.
        {"Hall", places[3].get()},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NfLocation::Find(head, c.name), c.found) << (c.name ? c.name : "(null)");

    const EkPosition p = places[1]->GetPos();
    EXPECT_EQ(p.x, 4.0f);
    EXPECT_EQ(p.z, 6.0f);
    EXPECT_EQ(p.room, kitchen);
    EXPECT_STREQ(places[2]->GetName().GetString(), "Hall");

    // A location gone from the list is not found any more.
    places[3].reset();
    // The place just destroyed was the head, so the old pointer is dead and must be read again
    // from the list. The older "Hall" is now found.
    head = static_cast<NfLocation*>(list);
    EXPECT_EQ(NfLocation::Find(head, "Hall"), places[2].get());
    places.clear();
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(NfLocation::Find(nullptr, "Hall"), nullptr);
}
