// What the mission's radar gathers besides vehicles, in a mission of the
// demo house: the engine's visible projectiles where their last step began
// and the pickups of a pickup type from the data root's modules, with the
// type's name and the script's mark.
#include "MissionScenarioKit.h"
#include "ek/scene/nodes/EkName.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfProjectile.h"
#include "voengine/objects/weapons/NfProjectileType.h"

#include <cstring>

namespace {

// A shot that only flies, seen or hidden.
class Slug : public NfProjectile {
public:
    Slug(NfUIDHeap* heap, NfMain* main, NfType* type) : NfProjectile(heap, main, type) {}
    void Detonate() override {}
    void HitActor(NfActor*) override {}
    void HitWorld() override {}
    // Answers from a plain flag, so a test can hide a shot in the middle of a mission without
    // touching its body.
    bool IsVisible() override { return visible; }
    // Writes the start of the step and the room, the two values the test reads back from the blip;
    // the body's other members stay as they were.
    void Place(const EkCoord3d& at, EkRoom* room)
    {
        m_body.start = at;
        m_body.room = room;
    }
    bool visible = true;
};

class SlugType : public NfProjectileType {
public:
    explicit SlugType(NfDatabase* database) : NfProjectileType(database)
    {
        SetName("Slug");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Slug(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

class RadarBlips : public missiontest::ScenarioGame {
protected:
    // The pickups come from the test modules' effect stand-ins.
    void MakeTypes(NfDatabase* database) override
    {
        ScenarioGame::MakeTypes(database);
        // The file has to be in place before SetUp adds the modules' types, which happens right
        // after MakeTypes. If the copy fails, slugs stays null, but the test body is then not run.
        ASSERT_TRUE(missiontest::Install(std::string(VO_TEST_MODULE_DIR) + "/effectstandins.type",
                                         "game/types/effectstandins.type"));
        slugs = new SlugType(database); // the database owns it
    }
    // Needs a running mission, since its world is searched; the caller checks the result for null.
    EkRoom* Room(const char* name)
    {
        EkName n;
        n.SetName(name);
        return Mission()->GetWorld()->GetRoomByName(n);
    }
    SlugType* slugs = nullptr;
};

} // namespace

TEST_F(RadarBlips, TheEnginesProjectilesAndThePickupsReachTheRadar)
{
    ASSERT_NE(Start("AlliedMission1"), nullptr);
    EkRoom* hall = Room("hall");
    ASSERT_NE(hall, nullptr);
    NfDatabase* database = main->GetDatabase();

    slugs->ObtainID();
    // The static casts rely on CreatePublicInstance handing back what SlugType::CreateInstance
    // made, a Slug.
    auto* seen = static_cast<Slug*>(slugs->CreatePublicInstance(nullptr));
    auto* hidden = static_cast<Slug*>(slugs->CreatePublicInstance(nullptr));
    ASSERT_TRUE(seen && hidden);
    // The shots differ only in x, 14 against 15, so the one blip's x tells which of them was
    // gathered.
    seen->Place(EkCoord3d(14, 1, 6), hall);
    hidden->Place(EkCoord3d(15, 1, 6), hall);
    hidden->visible = false;

    NfType* type = database->GetType("PuTestAccept", false);
    ASSERT_NE(type, nullptr) << "the effect stand-ins are in the data root";
    ASSERT_TRUE(type->Load());
    NfTypeInstance* pickup = type->CreatePublicInstance(nullptr);
    ASSERT_NE(pickup, nullptr);
    // The pickup's class belongs to the module and is known here only as an NfTypeInstance, so its
    // place and room are set by events sent to its UID.
    NfEventCoord3d pos(pickup->GetUID(), EVENT_SETPOS);
    pos.SetValue(EkCoord3d(18, 0, 12));
    pos.Process(main.get());
    NfEventInteger room(pickup->GetUID(), EVENT_SETROOM);
    // The room travels as its number, yet the blip must name the same room object again.
    room.SetValue(hall->GetRoomId());
    room.Process(main.get());
    pickup->SetImportant(true);

    const NfRadarBlips shots = Mission()->GatherRadarProjectiles();
    ASSERT_EQ(shots.count, 1) << "hidden shots are left out";
    EXPECT_FLOAT_EQ(shots.items[0].pos.x, 14.0f);
    EXPECT_EQ(shots.items[0].room, hall);

    const NfRadarBlips pickups = Mission()->GatherRadarPickups();
    int found = 0;
    for (int i = 0; i < pickups.count; ++i) {
        const NfRadarBlip& blip = pickups.items[i];
        // A blip may have no type name, so that is tested before the text is compared; pickups of
        // other types are passed over.
        if (!blip.type || std::strcmp(blip.type, "PuTestAccept") != 0)
            continue;
        ++found;
        EXPECT_TRUE(blip.important);
        EXPECT_EQ(blip.room, hall);
        EXPECT_FLOAT_EQ(blip.pos.x, 18.0f);
        EXPECT_FLOAT_EQ(blip.pos.z, 12.0f);
    }
    // The checks in the loop would pass on an empty list, and a pickup listed twice would give 2
    // here.
    EXPECT_EQ(found, 1);

    // The lists follow the game from picture to picture.
    seen->visible = false;
    // The shot still exists and no refresh has run, so visibility must be asked anew at each
    // gathering for the count to fall from 1 to 0.
    EXPECT_EQ(Mission()->GatherRadarProjectiles().count, 0);
}
