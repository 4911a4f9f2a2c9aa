// The aircraft types' paint schemes as the generated data holds them: each
// type's "textures" scheme and its two others, found by name without
// regard to case, each with the model's three blueprints; a type whose
// model folder has no "textures" scheme does not load and says why.
#include "AircraftTestKit.h"

#include "voengine/objects/vehicles/VoVehicleSkin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kGeneratedSkins = 3; // "textures" and two more

TEST(VehicleSkins, EachTypeFindsItsSchemesByName)
{
    aircrafttest::House house;
    ASSERT_NO_FATAL_FAILURE(house.Open());
    for (const AirCraftModel& m : kAirCraftModels) {
        NfType* t = house.database->GetType(m.name, true);
        ASSERT_NE(t, nullptr) << m.name;
        ASSERT_TRUE(t->Load()) << m.name;
        VoVehicleType* type = t->IsActorType()->IsVehicleType();
        ASSERT_NE(type, nullptr) << m.name;
        int count = 0;
        for (VoVehicleSkin* s = type->GetSkinByName(nullptr); s; s = s->GetNext()) {
            ++count;
            EXPECT_EQ(type->GetSkinByName(s->GetName()), s) << m.name << " " << s->GetName();
            EXPECT_NE(s->GetThirdPerson(), nullptr) << m.name << " " << s->GetName();
            EXPECT_NE(s->GetDamaged(), nullptr) << m.name << " " << s->GetName();
            EXPECT_NE(s->GetDestroyed(), nullptr) << m.name << " " << s->GetName();
        }
        EXPECT_EQ(count, kGeneratedSkins) << m.name;
        VoVehicleSkin* standard = type->GetSkinByName("textures");
        ASSERT_NE(standard, nullptr) << m.name;
        const struct {
            const char* name;
            VoVehicleSkin* want;
        } lookups[] = {
            {"TEXTURES", standard}, {"Textures", standard}, {"texture", nullptr},
            {"textures ", nullptr}, {"", nullptr},          {"NoSuchScheme", nullptr},
        };
        for (const auto& l : lookups)
            EXPECT_EQ(type->GetSkinByName(l.name), l.want) << m.name << " '" << l.name << "'";
    }
}

TEST(VehicleSkins, ATypeWithoutItsTexturesSchemeDoesNotLoad)
{
    aircrafttest::House house;
    ASSERT_NO_FATAL_FAILURE(house.Open());
    AirCraftModel missing = kAirCraftModels[0];
    missing.name = "AcNoSuchPlane";
    auto* type = new AirCraftType(house.database, missing);
    EXPECT_FALSE(type->Load());
    EXPECT_FALSE(type->IsLoaded());
    EXPECT_EQ(type->GetSkinByName(nullptr), nullptr) << "a failed load keeps no scheme";
    EXPECT_TRUE(coretest::ConsoleShows(house.main->GetConsole(), "ERROR AcNoSuchPlane: 'textures' directory is missing!"));
    // A second try fails alike and adds nothing.
    EXPECT_FALSE(type->Load());
    EXPECT_EQ(type->GetSkinByName(nullptr), nullptr);
}

} // namespace
