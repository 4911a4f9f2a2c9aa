// The four aircraft types: their constructor values, grades and their
// limits, dependencies, the module's type count, and Load/Free.
#include "types/aircraft/AirCraftType.h"

#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/types/VoActorSample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds aircraft types straight from the rows of kAirCraftModels, or from an altered copy of one,
// without going through the plug-in. The values and grades are read back from the type, and a
// grade depends on where the model's figure lies between fixed thresholds. The types come as raw
// pointers and have to be released by the test, because the module counts its live types in one
// shared number. A type left over from one test would upset the count in another.
class AirCraftTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
    }
    AirCraftType* Make(const AirCraftModel& model) { return new AirCraftType(database, model); }
    AirCraftType* Make(const char* name)
    {
        for (const AirCraftModel& m : kAirCraftModels)
            if (std::strcmp(m.name, name) == 0)
                return Make(m);
        // An unknown name gives null.
        return nullptr;
    }

    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
};

TEST_F(AirCraftTypes, FourModelsWithTheirValuesAndGrades)
{
    struct Row {
        const char* name;
        // Health, fuel and mass are plain figures; thrust and turn are factors, so the model's 115
        // percent reads as 1.15.
        float health, fuel, mass, thrust, turn;
        int team;
        float grades[6]; // stats 0, 1, 3, 4, 5, 8
    } rows[] = {
        {"ZeDareziz", 100, 75, 75, 1.15f, 1.15f, 1, {0.75f, 0.75f, 0.5f, 0.25f, 0.75f, 1.0f}},
        {"AcBf109", 100, 100, 75, 1.15f, 1.15f, 3, {0.75f, 0.75f, 0.5f, 0.5f, 0.25f, 3.0f}},
        {"AcFw190", 150, 75, 75, 0.9f, 1.15f, 3, {0.5f, 0.75f, 0.75f, 0.25f, 0.5f, 3.0f}},
        {"AcHurricane", 75, 100, 150, 0.9f, 0.9f, 1, {0.5f, 0.5f, 0.25f, 0.5f, 0.5f, 1.0f}},
    };
    // Stats 2, 6 and 7 do not fit the table: 2 is checked below for each type, 6 and 7 in the next
    // test.
    const int stats[6] = {0, 1, 3, 4, 5, 8};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AirCraftType* t = Make(r.name);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->GetName(), r.name);
        EXPECT_EQ(t->GetHealth(), r.health);
        EXPECT_EQ(t->GetFuelCapacity(), r.fuel);
        EXPECT_EQ(t->GetMass(), r.mass);
        EXPECT_FLOAT_EQ(t->GetThrustFactor(), r.thrust);
        EXPECT_FLOAT_EQ(t->GetTurnFactor(), r.turn);
        EXPECT_EQ(t->GetTeam(), r.team);
        EXPECT_EQ(t->GetAngularDamping(), 6.0f);
        EXPECT_EQ(t->GetSizeFactor(), 1.0f);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(t->GetVehicleStat(stats[i]), r.grades[i]) << "stat " << stats[i];
        // Stat 2 compares the factor, such as 1.15, and not the percentage 115, so all four models
        // land in its lowest grade.
        EXPECT_FLOAT_EQ(t->GetVehicleStat(2), 1.0f / 3.0f) << "the unscaled turn factor is below 75";
        // Indexes outside the known stats, negative ones included, must answer 0.
        for (int past : {9, 10, 1000, -1})
            EXPECT_EQ(t->GetVehicleStat(past), 0.0f) << past;
        t->Release();
    }
}

TEST_F(AirCraftTypes, TheHurricanesTailStickerIsTheFloatJustBelowPoint052)
{
    AirCraftType* t = Make("AcHurricane");
    const float tail = t->GetVehicleStat(7);
    EXPECT_EQ(tail, 0.051999998f);
    EXPECT_NE(tail, 0.052f);
    // nextafter gives the neighbouring float, so the two values are one step apart. A comparison
    // with tolerance would take them for equal.
    EXPECT_EQ(std::nextafter(tail, 1.0f), 0.052f);
    EXPECT_EQ(t->GetVehicleStat(6), 0.06916f);
    t->Release();
}

TEST_F(AirCraftTypes, GradesClimbOnlyStrictlyAboveEachThreshold)
{
    struct Case {
        int stat;
        float value; // percent for 0, 1, 5; plain for 3, 4
        float grade;
    } cases[] = {
        {0, 75.0f, 0.25f}, {0, 75.01f, 0.5f}, {0, 90.0f, 0.5f},    {0, 90.01f, 0.75f},
        {0, 115.0f, 0.75f}, {0, 115.01f, 1.0f}, {1, 115.0f, 0.75f}, {1, 115.01f, 1.0f},
        {3, 75.0f, 0.25f}, {3, 75.01f, 0.5f},  {3, 100.0f, 0.5f},  {3, 100.01f, 0.75f},
        {3, 150.0f, 0.75f}, {3, 150.01f, 1.0f}, {4, 150.0f, 0.75f}, {4, 150.01f, 1.0f},
        {5, 150.0f, 0.75f}, {5, 150.02f, 1.0f}, {5, 75.0f, 0.25f},
    };
    for (const Case& c : cases) {
        // Starts from a complete model and changes one field; the other fields do not matter, as
        // one stat is read per case.
        AirCraftModel m = kAirCraftModels[0];
        m.name = "AcTest";
        switch (c.stat) {
        case 0: m.thrust = c.value; break;
        case 1: m.turn = c.value; break;
        case 3: m.health = c.value; break;
        case 4: m.fuel = c.value; break;
        default: m.stat5 = c.value; break;
        }
        AirCraftType* t = Make(m);
        EXPECT_EQ(t->GetVehicleStat(c.stat), c.grade) << "stat " << c.stat << " of " << c.value;
        t->Release();
    }
}

TEST_F(AirCraftTypes, FiveSoundFilesFollowTheModelFile)
{
    AirCraftType* t = Make("AcBf109");
    std::vector<std::string> paths;
    // The order of the list is part of the check: the model file first, then the sounds. The
    // model's path is made of the type's name, while the sounds lie in the folder Ac.
    for (NfDependency* d = t->GetDependencies()->GetFirst(); d; d = d->GetNext()) {
        paths.push_back(d->GetPath());
        EXPECT_EQ(d->GetSize(), 0);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "Graphics\\Models\\AcBf109\\AcBf109.ekf", "Sound\\Ingame\\Models\\Ac\\engineon.wav",
                         "Sound\\Ingame\\Models\\Ac\\engineidle.wav", "Sound\\Ingame\\Models\\Ac\\enginestart.wav",
                         "Sound\\Ingame\\Models\\Ac\\enginestop.wav", "Sound\\Ingame\\Models\\Ac\\engineturn.wav"}));
    t->Release();
}

TEST_F(AirCraftTypes, TheLastLiveTypeOfTheModuleSaysSo)
{
    const int before = AirCraftType::LiveTypeCount();
    // The count is shared by the module, so this also proves that the tests run before it have
    // released their types.
    ASSERT_EQ(before, 0);
    std::vector<AirCraftType*> types;
    for (const AirCraftModel& m : kAirCraftModels)
        types.push_back(Make(m));
    EXPECT_EQ(AirCraftType::LiveTypeCount(), 4);
    // Stops one short of the end. The last type is asked while 4, 3 and 2 are alive and must say
    // no, then yes once it is alone.
    for (size_t i = 0; i + 1 < types.size(); ++i) {
        EXPECT_FALSE(types.back()->IsLastTypeOfModule()) << i;
        types[i]->Release();
    }
    EXPECT_TRUE(types.back()->IsLastTypeOfModule());
    types.back()->Release();
    EXPECT_EQ(AirCraftType::LiveTypeCount(), 0);
}

int CountSamples(AirCraftType* t)
{
    int n = 0;
    // An empty list gives 0, since the walk ends at a null first sample.
    for (VoActorSample* s = t->GetFirstSample(); s; s = s->GetNext())
        ++n;
    return n;
}

TEST_F(AirCraftTypes, WithoutItsModelTheTypeDoesNotLoadAndMakesNoAircraft)
{
    AirCraftType* t = Make("AcFw190");
    // No model file is provided, so Load must fail and leave neither the loaded mark nor any
    // samples behind.
    EXPECT_FALSE(t->Load());
    EXPECT_FALSE(t->IsOwnLoaded());
    EXPECT_EQ(CountSamples(t), 0);
    // Must answer null and not build an aircraft around a missing model.
    EXPECT_EQ(t->CreateInstance(nullptr, main.get()), nullptr);
    // A failed Load does not release the type; without this call it would stay in the module's
    // count.
    t->Release();
}

} // namespace
