// The names over other players' vehicles: one flown by a player, near and
// ahead of one's own and in plain sight, gets its player's name in white
// 12 pixels above where the camera sees it; one's own, one too far, one
// off to the side, behind or above, one without a pilot and one behind a
// wall get none. A name whose place falls on the screen's first row or
// column is left out, one further out is drawn from where it falls and
// the screen cuts it.
//
// The mission's font here has no glyphs: each character is drawn as a
// 4 x 4 square, so the squares tell where a name went and how long it is.
#include "ObjectsTestKit.h"
#include "ek/TestWorld.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/types/VoSurface.h"
#include "voengine/mission/NfMission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr float kCentreX = 320.0f, kCentreY = 240.0f;
constexpr int kRaise = 12;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kDegree = 3.14159265f / 180.0f;

// A square the font drew for a character.
struct TagSquare {
    float x, y;
    uint32_t colour;
};

// A screen that keeps only the squares.
class SquareScreen : public GtScreen {
public:
    SquareScreen(int w, int h)
    {
        width = w;
        height = h;
        fwidth = float(w);
        fheight = float(h);
    }
    void Fill(EkColorInt c, float x, float y, float, float, GT_ALPHA) override { squares.push_back({x, y, c.GetValue()}); }
    void Fill(EkColorInt c, float x, float y, float w, float h) override { Fill(c, x, y, w, h, GT_ALPHA_NONE); }
    std::vector<TagSquare> squares;
};

class NameTags : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_TRUE(ScratchDir::Write("Graphics/Fonts/typewriter.fnt", "[Font]\nHSpace=0\n"));
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
        main->MakeEngine();
        server = main->HostLocalGame();
        ASSERT_NE(server, nullptr);
        mission = new coretest::TestMission(main.get());
        main->SetMission(mission);
        ASSERT_NE(mission->GetFont(), nullptr) << "the HUD font";
        room = mission->GetWorld()->CreateRoom();
        main->SetScreen(&screen);
        type = new UnitType(database, "GuTagged", UnitKind::kAircraft);
        type->ObtainID();
        own = Make(EkCoord3d(0, 0, 0));
        ASSERT_NE(own, nullptr);
        Pilot(own, true);
        // Attached first: attaching places the camera behind the vehicle.
        own->SetThirdPerson(&camera);
        camera.SetScreen(&screen);
        camera.SetWindow(0, 0, float(kScreenW), float(kScreenH));
        camera.SetClippingDist(0.1f, 100.0f);
        camera.SetRoom(room);
        camera.localPos = EkCoord3d(0, 0, -1);
        camera.NotifyChange();
        Aim(kCentreX, kCentreY);
        NfEventString rename(server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_NAME_CHANGE);
        rename.SetString("Kestrel");
        rename.Process(main.get());
        name = server->GetLocalPlayer()->GetName();
        ASSERT_EQ(name, "Kestrel");
    }
    void TearDown() override
    {
        if (own)
            own->SetThirdPerson();
        if (main)
            main->SetScreen(nullptr);
    }
    Unit* Make(const EkCoord3d& at)
    {
        Unit* u = static_cast<Unit*>(type->CreatePublicInstance(server->GetLocalPlayer()));
        if (!u)
            return nullptr;
        NfEventCoord3d pos(u->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(main.get());
        NfEventInteger into(u->GetUID(), EVENT_SETROOM);
        into.SetValue(room->GetRoomId());
        into.Process(main.get());
        return u;
    }
    void Move(Unit* u, const EkCoord3d& at)
    {
        NfEventCoord3d pos(u->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(main.get());
    }
    // A player takes the vehicle, or leaves it.
    void Pilot(Unit* u, bool on)
    {
        NfEventInteger e(u->GetUID(), on ? EVENT_ACTOR_ACTIVATE : EVENT_ACTOR_DEACTIVATE);
        e.SetValue(int32_t(server->GetLocalPlayer()->GetID()));
        e.Process(main.get());
    }
    // The projection's centre, as a frame's drawing sets it up.
    void Aim(float x, float y)
    {
        camera.SetCentre(x, y);
        camera.Render(false);
    }
    // The squares of one post-render pass of the own vehicle.
    std::vector<TagSquare> Squares()
    {
        screen.squares.clear();
        NfEvent post(own->GetUID(), EVENT_POSTRENDER);
        post.Process(main.get());
        return screen.squares;
    }
    void Wall(float z)
    {
        ektest::TestWorld kit;
        kit.world = mission->GetWorld();
        EkMaterial m;
        m.kind = kSurfacePlaster;
        ektest::TriSoup s;
        s.Quad(EkCoord3d(-2, -2, z), EkCoord3d(2, -2, z), EkCoord3d(2, 2, z), EkCoord3d(-2, 2, z),
               EkCoord3d(0, 0, 1));
        kit.Place(kit.Mesh(s, "wall", m.AddToWorld(kit.world)), room, EkCoord3d(), true);
        kit.BuildBsps();
    }

    ScratchDir dir;
    SquareScreen screen{kScreenW, kScreenH};
    EkCamera camera;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    NfServer* server = nullptr;
    coretest::TestMission* mission = nullptr;
    EkRoom* room = nullptr;
    UnitType* type = nullptr;
    Unit* own = nullptr;
    std::string name;
};

EkCoord3d Ahead(float distance, float degreesOff)
{
    return EkCoord3d(distance * std::sin(degreesOff * kDegree), 0.0f, distance * std::cos(degreesOff * kDegree));
}

} // namespace

TEST_F(NameTags, OwnVehicleAloneGetsNone) { EXPECT_TRUE(Squares().empty()); }

TEST_F(NameTags, OnlyAPilotedVehicleNearAndAheadGetsItsName)
{
    Unit* other = Make(Ahead(10, 0));
    ASSERT_NE(other, nullptr);
    Pilot(other, true);
    const struct {
        const char* what;
        EkCoord3d at;
        bool piloted;
        bool named;
    } cases[] = {
        {"ten units ahead", Ahead(10, 0), true, true},
        {"fourteen units ahead, the farthest", Ahead(14, 0), true, true},
        {"just past fourteen units", Ahead(14.01f, 0), true, false},
        {"fifteen units ahead", Ahead(15, 0), true, false},
        {"25 degrees off the nose", Ahead(10, 25), true, true},
        {"25 degrees off to the other side", Ahead(10, -25), true, true},
        {"30 degrees off the nose", Ahead(10, 30), true, false},
        {"straight above", EkCoord3d(0, 10, 0), true, false},
        {"behind", Ahead(-10, 0), true, false},
        {"ahead, without a pilot", Ahead(10, 0), false, false},
        {"ahead, a pilot again", Ahead(10, 0), true, true},
        {"at the very same place", EkCoord3d(0, 0, 0), true, false},
    };
    for (const auto& c : cases) {
        Move(other, c.at);
        Pilot(other, c.piloted);
        const std::vector<TagSquare> squares = Squares();
        if (!c.named) {
            EXPECT_TRUE(squares.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(squares.size(), name.size()) << c.what << ": one square a character";
        EkCoord3d seen = c.at;
        ASSERT_TRUE(camera.ScalePoint(seen)) << c.what;
        EXPECT_EQ(squares[0].x, float(int(seen.x))) << c.what;
        EXPECT_EQ(squares[0].y, float(int(seen.y) - kRaise)) << c.what;
        EXPECT_EQ(squares[0].colour, kWhite) << c.what;
        EXPECT_EQ(squares.back().x, squares[0].x + 4.0f * float(name.size() - 1)) << c.what << ": left to right";
    }
}

TEST_F(NameTags, StraightAheadTheNameStandsAboveTheCentre)
{
    Unit* other = Make(Ahead(10, 0));
    ASSERT_NE(other, nullptr);
    Pilot(other, true);
    const std::vector<TagSquare> squares = Squares();
    ASSERT_FALSE(squares.empty());
    EXPECT_EQ(squares[0].x, kCentreX);
    EXPECT_EQ(squares[0].y, kCentreY - float(kRaise));
}

TEST_F(NameTags, ANameOnTheFirstRowOrColumnIsLeftOutAndOneFurtherOutIsCut)
{
    Unit* other = Make(Ahead(10, 0));
    ASSERT_NE(other, nullptr);
    Pilot(other, true);
    // Straight ahead projects onto the centre: moving the centre moves the
    // name's place to each edge.
    const struct {
        const char* what;
        float centreX, centreY;
        bool named;
        float x, y;  // where the first character goes
    } cases[] = {
        {"the second column", 1.0f, kCentreY, true, 1.0f, kCentreY - kRaise},
        {"within the first column", 0.9f, kCentreY, false, 0, 0},
        {"the first column", 0.0f, kCentreY, false, 0, 0},
        {"left of the screen", -6.0f, kCentreY, true, -6.0f, kCentreY - kRaise},
        {"the first row's place", kCentreX, 12.0f, true, kCentreX, 0.0f},
        {"the first row itself", kCentreX, 0.0f, false, 0, 0},
        {"the second row itself", kCentreX, 1.0f, true, kCentreX, 1.0f - kRaise},
        {"right of the screen", float(kScreenW) + 3.0f, kCentreY, true, float(kScreenW) + 3.0f, kCentreY - kRaise},
    };
    for (const auto& c : cases) {
        Aim(c.centreX, c.centreY);
        const std::vector<TagSquare> squares = Squares();
        if (!c.named) {
            EXPECT_TRUE(squares.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(squares.size(), name.size()) << c.what;
        EXPECT_EQ(squares[0].x, c.x) << c.what;
        EXPECT_EQ(squares[0].y, c.y) << c.what;
    }
}

TEST_F(NameTags, AVehicleBehindAWallGetsNone)
{
    Unit* other = Make(Ahead(10, 0));
    ASSERT_NE(other, nullptr);
    Pilot(other, true);
    ASSERT_EQ(Squares().size(), name.size()) << "in plain sight first";
    Wall(5.0f);
    EXPECT_TRUE(Squares().empty());
    Move(other, Ahead(4, 0));
    EXPECT_EQ(Squares().size(), name.size()) << "in front of the wall";
}
