// Actor types and actors: the "game.ini" section, the refresh codes of the
// three roles, the answer to a joining peer, and the actor sounds.
#include "ObjectsTestKit.h"
#include "voengine/core/console/NfConfig.h"
#include "voengine/core/types/NfActorType.h"
#include "voengine/core/types/VoActorSound.h"

#include <gtest/gtest.h>

#include <cstdio>

using objtest::Game;

namespace {

// The least a type needs to be loaded. It makes no instances, and Free is empty because the test
// keeps these objects on the stack, where they must not be deleted.
class IniType : public NfActorType {
public:
    IniType(NfDatabase* database, const char* name) : NfActorType(database)
    {
        SetName(name);
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap*, NfMain*) override { return nullptr; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

} // namespace

TEST(VoActorType, LoadReadsItsSectionAndNoOther)
{
    // Declared before the types so that it is destroyed after them; they are built on its
    // database.
    Game game;
    ASSERT_TRUE(game.dir.Ok());
    IniType crate(game.database, "Crate");
    NfConfig* ini = crate.GetConfig();
    // A line ending in a colon opens a section, and the type picks the one that matches its own
    // name. The Barrel lines follow directly, so reading past that label would show up as a grade
    // of 9 or a cold of 7.
    ini->AddString("Crate:");
    ini->AddString("health = 40");
    ini->AddString("mass = 2.5");
    ini->AddString("Barrel:");
    ini->AddString("grade = 9");
    ini->AddString("cold = 7");
    ini->AddString("slug = 1");
    ini->AddString("energy 3");
    ini->AddString("explosive = 5");
    ASSERT_TRUE(crate.Load());
    EXPECT_FLOAT_EQ(crate.GetHealth(), 40.0f);
    EXPECT_FLOAT_EQ(crate.GetMass(), 2.5f);
    // Keys of the next section are not the crate's.
    EXPECT_EQ(crate.GetGrade(), 0.0f);
    EXPECT_EQ(crate.GetCold(), 0.0f);
    EXPECT_EQ(crate.GetExplosive(), 0.0f);
    IniType barrel(game.database, "Barrel");
    barrel.GetConfig()->AddString("Barrel:");
    // The equals sign is optional: a space alone separates key and value, and this gives 3.0.
    barrel.GetConfig()->AddString("energy 3");
    ASSERT_TRUE(barrel.Load());
    EXPECT_FLOAT_EQ(barrel.GetEnergy(), 3.0f);
    IniType none(game.database, "Nothing");
    // Without a section of its own name the load fails, and the console message names the type
    // that was looked for.
    EXPECT_FALSE(none.Load());
    EXPECT_TRUE(coretest::ConsoleShows(game.main->GetConsole(), "Configlabel not found (Nothing)"));
}

TEST(VoActorSounds, FadesAndFactorsWithoutAVoice)
{
    // Without a sound device no sample loads: every sound ends at its
    // first update and nothing is left behind.
    Game game;
    ASSERT_TRUE(game.dir.Ok());
    objtest::UnitType* type = new objtest::UnitType(game.database, "AcSound", objtest::UnitKind::kAircraft);
    VoActorSample::Settings settings;
    // The sample registers itself with the type under id 7, even though it is not valid. Units
    // then play and adjust it by that id.
    VoActorSample* engine = new VoActorSample(type, "engine", 7, settings);
    EXPECT_FALSE(engine->IsValid());
    EXPECT_EQ(type->GetSample(7), engine);
    EXPECT_EQ(type->GetSample(8), nullptr);
    objtest::Unit* unit = game.MakeUnit(type);
    unit->PlaySoundA(7);
    unit->PlaySoundA(7);
    ASSERT_NE(engine->GetFirstSound(), nullptr);
    EXPECT_NE(engine->GetFirstSound()->GetNext(), nullptr) << "two independent voices";
    // Has to come before UpdateSounds, which ends both voices here and leaves no sound whose
    // factor could be read.
    unit->SetSoundParam(7, ACTORSAMPLE_PARAM_VOLUME, 0.5f);
    EXPECT_FLOAT_EQ(engine->GetFirstSound()->volumeFactor, 0.5f);
    unit->UpdateSounds(0.1f);
    EXPECT_EQ(engine->GetFirstSound(), nullptr);
    unit->PlaySoundA(99); // no such sample: nothing
    // The destructor takes the sample off its type again, so a lookup of id 7 finds nothing
    // instead of a dangling pointer.
    delete engine;
    EXPECT_EQ(type->GetSample(7), nullptr);
}

TEST(VoActorRefresh, EachRoleGetsItsRefreshCode)
{
    Game game;
    ASSERT_TRUE(game.dir.Ok());
    objtest::UnitType* type = new objtest::UnitType(game.database, "GuRole", objtest::UnitKind::kGround);
    objtest::Unit* own = game.MakeUnit(type);
    game.Place(own, EkCoord3d(0, 1, 0));
    // Drops whatever was recorded while the unit was made and placed, so the comparison below sees
    // the codes of this one Refresh only.
    own->codes.clear();
    own->Refresh(25);
    EXPECT_EQ(own->codes, std::vector<uint32_t>{EVENT_REFRESH_LOCAL}) << "this peer owns its heap";
    // A peer that neither owns nor hosts: the remote refresh.
    objtest::Listener other;
    objtest::UnitType* otherType = new objtest::UnitType(other.database, "GuRole", objtest::UnitKind::kGround);
    // Built directly on the listener's mission and main, then asked for its code without running a
    // Refresh. It is deleted by hand while the listener still exists.
    objtest::Unit* copy = new objtest::Unit(other.mission, other.main.get(), otherType);
    copy->ObtainUID();
    EXPECT_EQ(copy->GetRefreshCode(), EVENT_REFRESH_REMOTE);
    delete copy;
}
