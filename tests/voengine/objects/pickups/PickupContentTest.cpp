// The generated pickup models, loaded the way the game loads them.
#include "PickupKit.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpPackage.h"

#include <string>

using puptest::Game;
using puptest::Pickup;
using puptest::PickupType;

namespace {

// Makes demo.kp the package list for the length of a test, so models load from the built package,
// and puts the earlier list back afterwards.
class PickupContent : public Game {
protected:
    void SetUp() override
    {
        Game::SetUp();
        package = new KpPackage(VO_DATA_DIR "/demo.kp", nullptr);
        ASSERT_TRUE(package->IsOpen()) << "the build makes " VO_DATA_DIR "/demo.kp";
        // Remembered before it is replaced, for TearDown to restore.
        previous = EkGetPackageList();
        EkSetPackageList(package);
    }
    void TearDown() override
    {
        Game::TearDown();
        // Restored before the package is destroyed, so that the list never points at a destroyed
        // package.
        EkSetPackageList(previous);
        KpPackage::Destroy(package);
    }
    KpPackage* package = nullptr;
    KpPackage* previous = nullptr;
};

TEST_F(PickupContent, EveryPickupHasItsModel)
{
    struct Case {
        const char* type;
        bool wings;
    };
    const Case cases[] = {{"PuRepairs", false}, {"PuFuel", false}, {"PuAmmo", false},
                          {"PuStar", false},    {"PuCross", false}, {"PuKeyBlue", true}};
    // The expected node name drops the two letters "Pu" and adds "_null": "PuFuel" gives
    // "Fuel_null". Only "PuAmmo" differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The ammunition box's template is named after its file.
        const std::string null = std::string(c.type) == "PuAmmo" ? "puammo_null" : std::string(c.type + 2) + "_null";
        auto* t = new PickupType(main->GetDatabase(), c.type);
        // Set before Load, and the loaded blueprint must carry exactly this name.
        t->nullName = null;
        t->ObtainID();
        ASSERT_TRUE(t->Load());
        ASSERT_NE(t->GetBlueprint(), nullptr);
        EXPECT_EQ(std::string(t->GetBlueprint()->GetName()->GetName()), null);
        auto* p = static_cast<Pickup*>(t->CreatePublicInstance(nullptr));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->GetModel(), nullptr);
        EXPECT_NE(p->GetBodyNode(), nullptr) << "the body is named after the item";
        // The wings node must be there for "PuKeyBlue" and absent for the others, so a stray one
        // fails too.
        EXPECT_EQ(p->GetWingsNode() != nullptr, c.wings);
        // The instance belongs to the test and goes before the next type is loaded.
        delete p;
    }
}

} // namespace
