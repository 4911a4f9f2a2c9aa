// The generated pickup models and sample, loaded by the plug-in's own types
// from the demo package.
#include "PickupTypesKit.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpPackage.h"
#include "voengine/core/types/NfDatabase.h"

namespace {

// Swaps the global package list for the demo package during each test, so that the types find
// their models there.
class PickupModels : public putest::Fixture {
protected:
    void SetUp() override
    {
        putest::Fixture::SetUp();
        package = new KpPackage(VO_DATA_DIR "/demo.kp", nullptr);
        ASSERT_TRUE(package->IsOpen()) << "the build makes " VO_DATA_DIR "/demo.kp";
        previous = EkGetPackageList();
        EkSetPackageList(package);
    }
    void TearDown() override
    {
        // The order matters: the game goes while the package its types loaded from still exists,
        // and the former list is put back before the package is destroyed, so the global never
        // points at a dead one.
        game.main.reset();
        EkSetPackageList(previous);
        KpPackage::Destroy(package);
    }
    KpPackage* package = nullptr;
    KpPackage* previous = nullptr;
};

TEST_F(PickupModels, EveryVisibleTypeHasItsModelAndTheInvisibleNone)
{
    int visible = 0;
    for (int i = 0; i < kPuRowCount; ++i) {
        const PuRow& row = kPuRows[i];
        SCOPED_TRACE(row.name);
        PuPickup* p = Make(row.name);
        ASSERT_NE(p, nullptr);
        PuType* type = Type(row.name);
        if (row.model == PuModel::kNone) {
            EXPECT_EQ(type->GetBlueprint(), nullptr);
            EXPECT_EQ(p->GetModel(), nullptr);
            EXPECT_EQ(type->GetSpriteTemplate(), nullptr);
            delete p;
            continue;
        }
        ++visible;
        ASSERT_NE(type->GetBlueprint(), nullptr);
        // The expected name is the item's name with _null appended, except for ammunition, whose
        // name is fixed.
        const std::string null =
            row.kind == PuKind::kAmmo ? "puammo_null" : std::string(type->GetItemName()) + "_null";
        EXPECT_EQ(std::string(type->GetBlueprint()->GetName()->GetName()), null);
        ASSERT_NE(p->GetModel(), nullptr);
        EXPECT_NE(p->GetBodyNode(), nullptr) << "the body is named after the item";
        EXPECT_EQ(p->GetWingsNode() != nullptr, row.kind == PuKind::kKey) << "only keys fly";
        delete p;
    }
    // A row that lost its model would slip through the branch above; the count catches it, as 26
    // of the 28 types are visible.
    EXPECT_EQ(visible, 26);
}

TEST_F(PickupModels, TheAmmunitionSampleIsThere)
{
    for (const char* path : {"Sound\\Ingame\\Pickups\\Ammo.wav", "Sound\\Ingame\\Pickups\\Blipp.wav"}) {
        unsigned start = 0, end = 0;
        EXPECT_NE(package->Open(path, &start, &end), nullptr) << path;
        // A plain PCM WAV header takes 44 bytes. If Open leaves both offsets at 0, the difference
        // is 0 and this fails too.
        EXPECT_GT(end - start, 44u) << "more than a header";
    }
}

} // namespace
