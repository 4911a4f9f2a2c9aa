/*
 * Checks how a pickup type loads its model and its sound, and what its pickups then show and play.
 * The model tests write a small scene file into the scratch folder, load a type of the same name
 * and read the nodes of a pickup made from it. A missing scene is no error and gives pickups
 * without a model, but once there is a sound device, a named sample that cannot be found fails the
 * load. Files have to be written before Load, since a loaded type does not load again.
 */
#include "PickupKit.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoot.h"
#include "platform/audio/Audio.h"
#include "voengine/core/sound/Nf2DSoundDevice.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/WaveBytes.h"
#include "voengine/core/types/NfDatabase.h"

#include <cmath>
#include <initializer_list>
#include <string>

using puptest::Game;
using puptest::Pickup;
using puptest::PickupType;

namespace {

// Taken before and after a load, the count reveals a world that was left behind.
int CountWorlds(EkRoot* root)
{
    int n = 0;
    for (EkWorld* w = root->worlds; w; w = w->nextWorld)
        ++n;
    return n;
}

// Graphics/Models/<type>/<type>.ekf with a template null for each name;
// a name "X>Y" makes Y a child of X.
bool WriteModel(const std::string& type, std::initializer_list<const char*> names)
{
    ektest::TestWorld scene;
    std::vector<EkNull*> made;
    for (const char* entry : names) {
        std::string name = entry;
        EkSrtNode* parent = nullptr;
        const size_t arrow = name.find('>');
        // "KeyBlue_null>KeyBlue" splits into the parent KeyBlue_null and the name KeyBlue; without
        // an arrow the whole entry is the name.
        if (arrow != std::string::npos) {
            const std::string parentName = name.substr(0, arrow);
            name = name.substr(arrow + 1);
            // The parent is sought among the nodes made so far, so it must come before its
            // children in the list. A parent that is not found leaves the node without one.
            for (EkNull* n : made)
                if (parentName == n->name.GetName())
                    parent = n;
        }
        EkNull* n = new EkNull;
        n->name.SetName(name.c_str());
        n->MakeBlueprint(scene.world);
        if (parent) {
            n->SetParent(parent);
            parent->noDescend = false;
        }
        made.push_back(n);
    }
    const std::string dir = "Graphics/Models/" + type;
    // The empty file makes sure the model's folders exist before the scene is saved there.
    if (!ScratchDir::Write(dir + "/Textures/keep", ""))
        return false;
    return scene.world->SaveSceneEkf(ScratchDir::Full(dir + "/" + type + ".ekf").c_str(), 0) == 1;
}

using PickupType_ = Game;

TEST_F(PickupType_, BlueprintNameChain)
{
    struct Case {
        const char* type;
        std::initializer_list<const char*> blueprints;
        const char* nullName;
        const char* found; // null: none
    };
    // The type tries a given null name first, then its own name without the first two letters plus
    // "_null", then the same plus "null", and last its whole name plus "_null". In the second row
    // KeyBlue_null is missing, so KeyBluenull wins although PuKeyBlue_null is there too.
    const Case cases[] = {
        {"PuKeyBlue", {"PuKeyBlue_null", "KeyBluenull", "KeyBlue_null"}, "", "KeyBlue_null"},
        {"PuKeyBlue", {"PuKeyBlue_null", "KeyBluenull"}, "", "KeyBluenull"},
        {"PuKeyBlue", {"PuKeyBlue_null"}, "", "PuKeyBlue_null"},
        {"PuKeyBlue", {"KeyBlue_null", "Special"}, "Special", "Special"},
        {"PuKeyBlue", {"KeyBlue_null"}, "Missing", "KeyBlue_null"},
        {"PuFuel", {"Fuel_null"}, "", "Fuel_null"},
        {"PuFuel", {"Other"}, "", nullptr},
        {"P", {"P_null"}, "", "P_null"}, // shorter than its prefix: only the whole name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " -> " + (c.found ? c.found : "none"));
        // Rows of the same type write to the same path, so each model replaces the one before it.
        ASSERT_TRUE(WriteModel(c.type, c.blueprints));
        // Each row needs a new type object, because one that is already loaded would not read the
        // new file.
        PickupType t(main->GetDatabase(), c.type);
        t.nullName = c.nullName;
        EXPECT_TRUE(t.Load()) << "a type without its model still loads";
        if (c.found) {
            ASSERT_NE(t.GetBlueprint(), nullptr);
            EXPECT_STREQ(t.GetBlueprint()->GetName()->GetName(), c.found);
        } else {
            EXPECT_EQ(t.GetBlueprint(), nullptr);
        }
    }
}

TEST_F(PickupType_, MissingSceneStillMakesTakeablePickups)
{
    EXPECT_TRUE(type->Load());
    EXPECT_EQ(type->GetBlueprint(), nullptr);
    Pickup* p = Drop(a, EkCoord3d(0, 1, 0));
    EXPECT_EQ(p->GetModel(), nullptr);
    Fly(0, a, EkCoord3d(0, 1, 0));
    p->Update(VoPickup::kStep);
    EXPECT_FALSE(p->IsKeepAlive());
    delete p;
}

TEST_F(PickupType_, ModelWithBodyAndWingsTurnsAndBobs)
{
    ASSERT_TRUE(WriteModel("PuKeyBlue", {"KeyBlue_null", "KeyBlue_null>KeyBlue", "KeyBlue_null>KeyBluewings"}));
    auto* key = new PickupType(main->GetDatabase(), "PuKeyBlue");
    key->ObtainID();
    ASSERT_TRUE(key->Load());
    // Drop makes pickups of the fixture's own type, so this one gets its room and position by hand
    // below.
    auto* p = static_cast<Pickup*>(key->CreatePublicInstance(nullptr));
    ASSERT_NE(p->GetModel(), nullptr);
    ASSERT_NE(p->GetBodyNode(), nullptr);
    ASSERT_NE(p->GetWingsNode(), nullptr);
    EXPECT_FLOAT_EQ(p->GetModel()->nodeScale, 2.0f);
    EXPECT_EQ(p->GetBodyNode()->rotationMode, int(EkSrtNode::ROT_AXIS));
    bool lit = false;
    for (EkSrtNode* c = p->GetModel()->firstChild; c; c = c->nextSibling)
        if (c->IsLight()) {
            auto* light = static_cast<EkLight*>(c);
            lit = light->on && light->intensity == 0.5f && light->innerRange == 4.0f && light->range == 6.0f;
        }
    EXPECT_TRUE(lit) << "a blue glow hangs on the model";
    NfEventInteger r(p->GetUID(), EVENT_SETROOM);
    r.SetValue(a->GetRoomId());
    r.Process(main.get());
    NfEventCoord3d pos(p->GetUID(), EVENT_SETPOS);
    pos.SetValue(EkCoord3d(0, 1, 0));
    pos.Process(main.get());
    // Stopped so that it does not fall: its height then changes by the bob alone.
    NfEvent stop(p->GetUID(), EVENT_DEACTIVATE);
    stop.Process(main.get());
    for (int i = 0; i < 20; ++i)
        p->Update(VoPickup::kStep);
    // Twenty steps of 50 ms make one second, hence one radian for the body and minus one for the
    // wings.
    EXPECT_NEAR(p->GetBodyNode()->axisRot.y, 1.0f, 1e-4f) << "one radian a second";
    EXPECT_NEAR(p->GetWingsNode()->axisRot.y, -1.0f, 1e-4f) << "the other way";
    // With wings present the two parts turn and the model node itself does not.
    EXPECT_NEAR(p->GetModel()->axisRot.y, 0.0f, 1e-6f);
    // After one second the bob is 0.1 x sin(1), about 0.084, so the model hangs at about 1.084.
    EXPECT_NEAR(p->GetModel()->localPos.y, 1.0f + 0.1f * std::sin(1.0f), 1e-5f);
    EXPECT_EQ(p->GetModel()->GetRoom(), a);
    delete p;
    EXPECT_EQ(a->lights, nullptr) << "the glow goes with the model";
}

TEST_F(PickupType_, ModelWithoutWingsTurnsAsAWhole)
{
    ASSERT_TRUE(WriteModel("PuFuel", {"Fuel_null"}));
    auto* fuel = new PickupType(main->GetDatabase(), "PuFuel");
    fuel->ObtainID();
    ASSERT_TRUE(fuel->Load());
    auto* p = static_cast<Pickup*>(fuel->CreatePublicInstance(nullptr));
    ASSERT_NE(p->GetModel(), nullptr);
    EXPECT_EQ(p->GetWingsNode(), nullptr);
    NfEvent stop(p->GetUID(), EVENT_DEACTIVATE);
    stop.Process(main.get());
    for (int i = 0; i < 10; ++i)
        p->Update(VoPickup::kStep);
    // Ten steps are half a second, so half a radian; without wings the turn goes to the model
    // node.
    EXPECT_NEAR(p->GetModel()->axisRot.y, 0.5f, 1e-4f);
    delete p;
}

// Types loaded with a sound device: the sound is a requirement then.
class PickupSound : public Game {
protected:
    void SetUp() override
    {
        Game::SetUp();
        device.reset(new Nf2DSoundDevice(main.get()));
        pl::AudioOutput out;
        out.kind = pl::AudioOutput::Null;
        out.threaded = false;
        device->SetOutput(out);
        device->SetPackages(main->GetPackageList());
        ASSERT_TRUE(device->Open(nullptr));
        main->SetSoundDevice(device.get());
    }
    void TearDown() override
    {
        // The bank is the device's until the type gives it back.
        type->Free();
        // The main object lets go of the device before it is destroyed, so no dangling pointer is
        // left while main itself shuts down.
        main->SetSoundDevice(nullptr);
        device.reset();
        main.reset();
    }
    std::unique_ptr<Nf2DSoundDevice> device;
};

TEST_F(PickupSound, MissingSampleFailsAndKeepsNothing)
{
    EkRoot* root = main->GetDatabase()->GetEkRoot();
    const int worlds = CountWorlds(root);
    // Several tries in a row also catch a leftover that grows with each failure.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(type->Load());
        EXPECT_FALSE(type->IsLoaded());
        EXPECT_EQ(CountWorlds(root), worlds) << "a failed load leaves no world behind, however often";
        EXPECT_EQ(type->GetTextureGroup(), nullptr);
        EXPECT_EQ(device->GetNextSampleBank(nullptr), nullptr);
    }
    // The missing sample ends the load before OnLoad is reached.
    EXPECT_EQ(type->onLoads, 0);
}

TEST_F(PickupSound, BlippIsLoadedAndPlayedWhenTaken)
{
    const wavetest::Bytes wave = wavetest::Simple();
    ASSERT_TRUE(ScratchDir::Write("Sound/Ingame/Pickups/Blipp.wav", std::string(wave.begin(), wave.end())));
    EXPECT_STREQ(type->GetSampleName(), "Blipp");
    ASSERT_TRUE(type->Load());
    ASSERT_NE(type->GetSample(), nullptr);
    Pickup* p = Drop(a, EkCoord3d(0, 1, 0));
    Fly(0, a, EkCoord3d(0, 1, 0));
    // No sound exists before the step, so one found after it comes from the taking.
    EXPECT_EQ(type->GetSample()->GetNextSound(nullptr), nullptr);
    p->Update(VoPickup::kStep);
    EXPECT_FALSE(p->IsKeepAlive());
    EXPECT_NE(type->GetSample()->GetNextSound(nullptr), nullptr) << "the taker's peer plays the sound";
    delete p;
}

TEST_F(PickupSound, NoSampleNameMeansSilent)
{
    // A device is present and no wave file was written, so the load succeeds only because no
    // sample is asked for.
    type->SetSampleName("");
    EXPECT_TRUE(type->Load());
    EXPECT_EQ(type->GetSample(), nullptr);
}

TEST_F(PickupType_, WithoutSoundDeviceTheTypeIsSilent)
{
    ASSERT_EQ(main->GetSoundDevice(), nullptr);
    // The missing sample that fails a load with a device does no harm here, since it is not looked
    // for.
    EXPECT_TRUE(type->Load());
    EXPECT_EQ(type->GetSample(), nullptr);
    EXPECT_EQ(type->onLoads, 1);
    EXPECT_TRUE(type->Load());
    EXPECT_EQ(type->onLoads, 1) << "loaded once";
    type->Free();
    EXPECT_FALSE(type->IsLoaded());
    EXPECT_EQ(type->GetWorld(), nullptr);
}

} // namespace
