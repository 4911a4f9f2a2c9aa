// Interactive scenery: static objects, the placement record of level
// nulls, the state record with its serial, and what the events refuse.
#include "ObjectsTestKit.h"
#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/objects/scenery/VoInteractive.h"
#include "voengine/objects/scenery/VoInteractiveType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using objtest::Game;

namespace {

// Drives one scenery object through game events and checks its public state after each. The
// fixture registers a type without a model, makes a lamp of it for the local player, and adds
// level nulls carrying placement records where a test needs them. The lamp only adds up its
// refresh time and counts its post-render calls, which shows that the base class passes those
// events on. The record parser is tested by itself, on plain byte strings.
class Lamp : public VoInteractive {
public:
    Lamp(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type) : VoInteractive(heap, main, type) {}
    void RefreshInteractive(float t) override { seconds += t; }
    void PostRender() override { ++postRenders; }
    float seconds = 0.0f;
    int postRenders = 0;
};

class LampType : public VoInteractiveType {
public:
    LampType(NfDatabase* database, const char* name) : VoInteractiveType(database, nullptr)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Lamp(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
};

// Builds a placement record: the four tag bytes, a name field of kNameSize bytes padded with NULs,
// then the text and its closing NUL. The type is copied into the field without a length check, so
// it must be shorter than kNameSize to keep a NUL behind it.
std::string Ins3(const char* type, const char* text)
{
    std::string data("INS3");
    std::string name(VoPlacementRecord::kNameSize, '\0');
    std::memcpy(&name[0], type, std::strlen(type));
    data += name;
    data += text;
    data += '\0';
    return data;
}

class VoInteractiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        type = new LampType(game.database, "IaLamp");
        // The type gets its ID before an instance is made from it, the same order as in the other
        // object tests.
        type->ObtainID();
        // The cast holds because LampType::CreateInstance makes nothing but Lamps.
        lamp = static_cast<Lamp*>(type->CreatePublicInstance(game.server->GetLocalPlayer()));
        ASSERT_NE(lamp, nullptr);
    }
    // Empty data leaves the null without any user data, which is a different case from a record
    // that names another type. The size is passed along because a record holds NULs inside its
    // name field.
    EkNull* AddNull(const char* name, const std::string& data)
    {
        EkNull* n = new EkNull;
        n->name.SetName(name);
        if (!data.empty())
            n->SetUserData(data.data(), int(data.size()));
        n->AttachToRoom(game.roomA);
        return n;
    }
    Game game;
    LampType* type = nullptr;
    Lamp* lamp = nullptr;
};

} // namespace

TEST(VoPlacementRecordTest, RecordsAreReadWithinTheirBytes)
{
    struct Case {
        const char* what;
        std::string data;
        bool ok;
        std::string type;
        std::string text;
    };
    // The name field is filled to its last byte, so no NUL ends the name within it, and the text
    // behind must not be read as part of the name.
    std::string unterminatedName = "INS3" + std::string(VoPlacementRecord::kNameSize, 'x') + "text";
    std::string noTextEnd = Ins3("IaLamp", "1\n2");
    // Removes only the closing NUL, so the text runs up to the end of the data.
    noTextEnd.pop_back();
    // Refused records must also leave both strings empty. The cut record keeps 40 bytes, the tag
    // and 36 bytes of the name field. The "INS2" record differs from a good one in its tag alone,
    // so nothing else can explain its refusal.
    const Case cases[] = {
        {"a record", Ins3("IaLamp", "1\n2"), true, "IaLamp", "1\n2"},
        {"no text", "INS3" + std::string(VoPlacementRecord::kNameSize, '\0'), true, "", ""},
        {"a text without its NUL ends with the data", noTextEnd, true, "IaLamp", "1\n2"},
        {"a name without its NUL", unterminatedName, false, "", ""},
        {"cut inside the name", Ins3("IaLamp", "").substr(0, 40), false, "", ""},
        {"another tag", "INS2" + Ins3("IaLamp", "").substr(4), false, "", ""},
        {"empty", "", false, "", ""},
    };
    for (const Case& c : cases) {
        VoPlacementRecord r;
        EXPECT_EQ(r.Parse(c.data.data(), int(c.data.size())), c.ok) << c.what;
        EXPECT_EQ(r.GetTypeName(), c.type) << c.what;
        EXPECT_EQ(r.GetText(), c.text) << c.what;
    }
    VoPlacementRecord r;
    ASSERT_TRUE(r.Parse(cases[0].data.data(), int(cases[0].data.size())));
    // Type names compare without regard to case but in full: "IaLam" is a mere prefix of "IaLamp"
    // and does not match.
    EXPECT_TRUE(r.Names("IALAMP"));
    EXPECT_FALSE(r.Names("IaLam"));
}

// Without a model the object still has a position, but its box has no extent and an impulse gives
// it no momentum. It is still refreshed like other objects.
TEST_F(VoInteractiveTest, ATypeWithoutAModelMakesStaticObjects)
{
    EXPECT_TRUE(lamp->IsStatic());
    NfEventCoord3d pos(lamp->GetUID(), EVENT_SETPOS);
    pos.SetValue(EkCoord3d(1, 2, 3));
    game.Send(pos);
    const PhOBB box = lamp->GetBody();
    EXPECT_FLOAT_EQ(box.centre.x, 1.0f);
    EXPECT_FLOAT_EQ(box.extents.LengthSq(), 0.0f);
    NfEventImpulse push(lamp->GetUID(), EVENT_APPLYIMPULSE);
    push.SetImpulse(EkCoord3d(10, 0, 0));
    game.Send(push);
    EXPECT_EQ(lamp->GetRigidBody().momentum.LengthSq(), 0.0f);
    NfEventInt64 tick(lamp->GetUID(), EVENT_REFRESH_LOCAL);
    // The tick is given in milliseconds and RefreshInteractive receives seconds, so 250 arrives as
    // 0.25.
    tick.SetValue(250);
    game.Send(tick);
    EXPECT_FLOAT_EQ(lamp->seconds, 0.25f);
    EXPECT_TRUE(lamp->DisableBsp());
    EXPECT_FALSE(lamp->EnableBsp()) << "without a model the flag stays cleared";
}

// A null is bound only if its name matches and its record names the lamp's type. The good null
// comes first, so the following cases also show that a failed lookup drops the earlier binding.
// The object takes the new name either way.
TEST_F(VoInteractiveTest, TheNameBindsToANullThatNamesTheType)
{
    EkNull* good = AddNull("lamp1", Ins3("ialamp", "3\n4"));
    AddNull("lamp2", Ins3("IaDoor", "3"));
    AddNull("lamp3", "");
    struct Case {
        const char* name;
        EkNull* bound;
    };
    for (const Case& c : {Case{"lamp1", good}, Case{"lamp2", nullptr}, Case{"lamp3", nullptr},
                          Case{"nowhere", nullptr}}) {
        NfEventString name(lamp->GetUID(), EVENT_SETNAME);
        name.SetString(c.name);
        game.Send(name);
        EXPECT_STREQ(lamp->GetName(), c.name);
        EXPECT_EQ(lamp->GetNull(), c.bound) << c.name;
    }
    // The last case left the lamp unbound, so it is bound again before its text is read.
    NfEventString name(lamp->GetUID(), EVENT_SETNAME);
    name.SetString("lamp1");
    game.Send(name);
    EXPECT_EQ(lamp->GetPlacementText(), "3\n4");

}

// Serial 3 is taken, and serial 2 after it is dropped as late. Serial 0 is taken although it is
// lower, because it marks a record for a joining player and stands outside the order.
TEST_F(VoInteractiveTest, ALateStateRecordIsDropped)
{
    auto record = [&](unsigned serial, float x) {
        VoInteractiveStateEvent r(lamp->GetUID());
        VoBodyState s;
        s.pos = EkCoord3d(x, 0, 0);
        s.roomId = game.roomB->GetRoomId();
        r.SetBodyState(s);
        r.SetSerial(serial);
        return r;
    };
    VoInteractiveStateEvent newer = record(3, 2.0f), older = record(2, 9.0f), join = record(0, 5.0f);
    game.Send(newer);
    EXPECT_FLOAT_EQ(lamp->GetPos().x, 2.0f);
    EXPECT_EQ(lamp->GetRoom(), game.roomB);
    game.Send(older);
    EXPECT_FLOAT_EQ(lamp->GetPos().x, 2.0f);
    game.Send(join);
    EXPECT_FLOAT_EQ(lamp->GetPos().x, 5.0f);
    // A vehicle's 92-byte record is not this object's.
    VoVehicleStateEvent vehicle(lamp->GetUID());
    game.Send(vehicle);
    EXPECT_FLOAT_EQ(lamp->GetPos().x, 5.0f);
    // Serial 9 is higher than those before it, so only the position that is not a number can be
    // the reason for the refusal.
    VoInteractiveStateEvent nan = record(9, std::numeric_limits<float>::quiet_NaN());
    game.Send(nan);
    EXPECT_FLOAT_EQ(lamp->GetPos().x, 5.0f);
}

// A post-render pass reaches the object but leaves the serial at 0. The first state request gives
// the record a serial, a second one with nothing changed keeps it, and a moved body raises it.
TEST_F(VoInteractiveTest, StateGoesOutAtTheIntervalOnlyWhenItChanged)
{
    NfEvent post(lamp->GetUID(), EVENT_POSTRENDER);
    game.Send(post);
    EXPECT_EQ(lamp->postRenders, 1);
    EXPECT_EQ(lamp->GetStateRecord().GetSerial(), 0u) << "a frame sends no record";
    NfEvent ask(lamp->GetUID(), EVENT_STATE_REQ);
    game.Send(ask);
    const unsigned first = lamp->GetStateRecord().GetSerial();
    EXPECT_NE(first, 0u);
    game.Send(ask);
    EXPECT_EQ(lamp->GetStateRecord().GetSerial(), first) << "nothing moved";
    // The body is written directly, so that no event handler takes part in the change and the
    // request has to find it by itself.
    lamp->GetRigidBody().pos.x += 0.5f;
    game.Send(ask);
    EXPECT_GT(lamp->GetStateRecord().GetSerial(), first);
}

// The lamp is put into a real room first, so the null afterwards proves that an unknown id clears
// the room instead of keeping the old one.
TEST_F(VoInteractiveTest, AnUnknownRoomLeavesTheObjectInNone)
{
    NfEventInteger room(lamp->GetUID(), EVENT_SETROOM);
    room.SetValue(game.roomA->GetRoomId());
    game.Send(room);
    EXPECT_EQ(lamp->GetRoom(), game.roomA);
    room.SetValue(999);
    game.Send(room);
    EXPECT_EQ(lamp->GetRoom(), nullptr);
}
