// The world container's footstep, bullet-hit and metal-hit samples by
// material: loaded through the framework's sound device from the generated
// wave files of the demo data, and the Default entry standing in for a
// material whose file is missing.
#include "TypesTestKit.h"
#include "platform/audio/Audio.h"
#include "voengine/core/sound/Nf2DSoundDevice.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/WaveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <unistd.h>

using coretest::TestMain;

namespace {

// Makes LoadMaterialSamples public so that a test can fill a table of its own, and takes over the
// base constructors.
class OpenEngine : public NfEngine {
public:
    using NfEngine::LoadMaterialSamples;
    using NfEngine::NfEngine;
};

class VoMaterialSamples : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    void TearDown() override
    {
        // The order matters. The container goes first, while the device holding its sample bank
        // still exists. Then the framework lets go of the device, and the device is destroyed
        // before the framework it was made with. ReplaceEngine hands back the old container, which
        // the caller must delete.
        if (main) {
            delete main->ReplaceEngine(nullptr);
            main->SetSoundDevice(nullptr);
        }
        device.reset();
        main.reset();
    }

    // The framework with a silent sound device, and a world container made
    // on it.
    OpenEngine* Open()
    {
        main.reset(new TestMain);
        device.reset(new Nf2DSoundDevice(main.get()));
        pl::AudioOutput out;
        // Null output without a thread lets samples load on a machine with no sound hardware and
        // keeps the test free of timing effects.
        out.kind = pl::AudioOutput::Null;
        out.threaded = false;
        device->SetOutput(out);
        device->SetPackages(main->GetPackageList());
        EXPECT_TRUE(device->Open(nullptr));
        // The device is open and attached before the container is made, so the container finds it
        // when it needs samples.
        main->SetSoundDevice(device.get());
        OpenEngine* engine = new OpenEngine(main.get());
        delete main->ReplaceEngine(engine);
        return engine;
    }

    ScratchDir dir;
    std::unique_ptr<TestMain> main;
    std::unique_ptr<Nf2DSoundDevice> device;
};

} // namespace

TEST_F(VoMaterialSamples, EveryMaterialHasItsGeneratedSamples)
{
    const std::string data = VO_TEST_DATA_DIR;
    // The package is linked into the scratch root before Open, so that the framework finds it
    // there.
    ASSERT_EQ(symlink((data + "/demo.kp").c_str(), ScratchDir::Full("demo.kp").c_str()), 0)
        << "the demo data is built with the tests";
    OpenEngine* engine = Open();
    std::set<NfSample*> seen;
    for (EK_MAT m = 0; m < NfEngine::kMaterials; ++m) {
        const std::string name = NfEngine::kMaterialNames[m];
        const struct {
            NfSample* sample;
            std::string file;
        } tables[] = {
            {engine->GetStepSample(m), "Step" + name + ".wav"},
            {engine->GetBulletHitSample(m), "BulletHit" + name + ".wav"},
            {engine->GetMetalHitSample(m), "MetalHit" + name + ".wav"},
        };
        for (const auto& t : tables) {
            ASSERT_NE(t.sample, nullptr) << t.file;
            EXPECT_TRUE(t.sample->HasBuffer()) << t.file;
            const std::string loaded = t.sample->GetFilename();
            // Only the end of the name is compared, because the loaded name also carries the
            // folder.
            EXPECT_EQ(loaded.substr(loaded.size() - t.file.size()), t.file);
            seen.insert(t.sample);
        }
    }
    // Three tables of 16 materials make 48 different samples. One material falling back to Default
    // would put the same pointer in twice and lower the count.
    EXPECT_EQ(seen.size(), 48u);
    // Indices outside the table, here one past the end and -1, give the entry of material 0.
    EXPECT_EQ(engine->GetStepSample(16), engine->GetStepSample(0));
    EXPECT_EQ(engine->GetMetalHitSample(-1), engine->GetMetalHitSample(0));
    EXPECT_NE(device->GetNextSampleBank(nullptr), nullptr);
    // The container is deleted here so that the bank can be seen to go. The tear-down then gets
    // null back from ReplaceEngine, and deleting that does nothing.
    delete main->ReplaceEngine(nullptr);
    EXPECT_EQ(device->GetNextSampleBank(nullptr), nullptr) << "the bank goes with the container";
}

TEST_F(VoMaterialSamples, AMissingSampleFallsBackToDefault)
{
    const wavetest::Bytes wave = wavetest::Simple();
    const std::string bytes(wave.begin(), wave.end());
    // Three files cover the cases: the step table has its Default and Glass, the metal table has
    // Steel but no Default, and the bullet table has nothing.
    ASSERT_TRUE(ScratchDir::Write("Effects/General/Samples/StepDefault.wav", bytes));
    ASSERT_TRUE(ScratchDir::Write("Effects/General/Samples/StepGlass.wav", bytes));
    ASSERT_TRUE(ScratchDir::Write("Effects/General/Samples/MetalHitSteel.wav", bytes));
    OpenEngine* engine = Open();
    NfSample* fallback = engine->GetStepSample(0);
    ASSERT_NE(fallback, nullptr);
    NfSample* glass = engine->GetStepSample(5);
    ASSERT_NE(glass, nullptr);
    EXPECT_NE(glass, fallback);
    EXPECT_EQ(engine->GetStepSample(7), fallback) << "Stone's file is missing";
    EXPECT_EQ(engine->GetStepSample(16), fallback);
    EXPECT_EQ(engine->GetStepSample(-1), fallback);
    EXPECT_EQ(engine->GetBulletHitSample(3), nullptr) << "the Default entry is missing too";
    EXPECT_NE(engine->GetMetalHitSample(1), nullptr);
    // Steel at 1 has its own file and works without a Default, while material 2 has neither and
    // gives null.
    EXPECT_EQ(engine->GetMetalHitSample(2), nullptr);

    NfSample* table[NfEngine::kMaterials];
    // The loader returns false when files are missing and writes null for them, even into this
    // uninitialized table. Entry 1 staying null shows that the fallback to Default happens in the
    // getters and not in the table.
    EXPECT_FALSE(engine->LoadMaterialSamples(table, "Effects\\General\\Samples\\Step"));
    EXPECT_NE(table[0], nullptr);
    EXPECT_EQ(table[1], nullptr);
}

TEST_F(VoMaterialSamples, WithoutSoundThereAreNoSamples)
{
    // No device is attached, so even the Default entry is null and there is nothing to fall back
    // to.
    main.reset(new TestMain);
    NfEngine* engine = main->MakeEngine();
    for (EK_MAT m : {0, 5, 15})
        EXPECT_EQ(engine->GetStepSample(m), nullptr);
}
