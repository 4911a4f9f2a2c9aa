/*
 * Checks how a sample bank turns a sample's name into a loaded file and who owns the result. A
 * bank walks its search paths in order and takes the first folder that has the file; what loads is
 * put at the head of the bank's list, and what does not load leaves no trace there. Banks in turn
 * hang in a list of the device that made them, also newest first. A bank may be deleted before its
 * device, which takes it off that list, and the device deletes those that remain.
 */
#include "LogCapture.h"
#include "SoundFixture.h"
#include "voengine/core/sound/NfSamplePath.h"

#include <cstring>

using namespace wavetest;

using NfSampleBankTest = SoundFixture;

namespace {

// Follows the bank's linked list from its first path and copies the texts, so that a whole search
// order can be compared at once.
std::vector<std::string> Paths(const NfSampleBank* bank)
{
    std::vector<std::string> out;
    for (NfSamplePath* p = bank->GetFirstSearchPath(); p; p = p->GetNext())
        out.push_back(p->GetText());
    return out;
}

} // namespace

TEST_F(NfSampleBankTest, SearchesTheDataRootFirstThenTheFoldersInTheirOrder)
{
    TestSound<Nf2DSoundDevice> device;
    // Declared after the device and so destroyed before it, which is the order a separately owned
    // bank needs.
    std::unique_ptr<NfSampleBank> bank(device.CreateSampleBank());
    EXPECT_EQ(Paths(bank.get()), std::vector<std::string>{"."});
    // The path is a printf-style format: this call adds "Sound\Ingame". Duplicates are found by
    // comparing the texts without regard to case, not by resolving the folders.
    bank->AddSearchPath("Sound\\%s", "Ingame");
    bank->AddSearchPath("Sound\\Frontend");
    bank->AddSearchPath("SOUND\\ingame");  // the same folder in other letters
    bank->AddSearchPath("Sound\\Ingame\\");  // another text: kept
    EXPECT_EQ(Paths(bank.get()),
              (std::vector<std::string>{".", "Sound\\Ingame", "Sound\\Frontend", "Sound\\Ingame\\"}));

    WriteFile("Sound/Frontend/over.wav", Simple(11025));
    WriteFile("Sound/Ingame/over.wav", Simple(22050));
    WriteFile("Sound/Frontend/select.wav", Simple(8000));
    NfSample* over = bank->AddSample("over");
    ASSERT_NE(over, nullptr);
    // Both folders hold an over.wav; the different rates show which one was really read, not just
    // which name was stored.
    EXPECT_STREQ(over->GetFilename(), "Sound\\Ingame\\over.wav");
    EXPECT_EQ(over->GetRate(), 22050);
    EXPECT_EQ(over->GetSize(), 4410);
    NfSample* select = bank->AddSample("select");
    ASSERT_NE(select, nullptr);
    EXPECT_STREQ(select->GetFilename(), "Sound\\Frontend\\select.wav");

    // "." comes before every folder.
    WriteFile("over.wav", Simple(44100));
    // The name is searched for again and now ends at the new file. The sample loaded earlier under
    // the same name stays in the bank, as the walk below shows.
    NfSample* top = bank->AddSample("over");
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->GetFilename(), ".\\over.wav");

    // Newest first.
    EXPECT_EQ(bank->GetNextSample(nullptr), top);
    EXPECT_EQ(bank->GetNextSample(top), select);
    EXPECT_EQ(bank->GetNextSample(select), over);
    EXPECT_EQ(bank->GetNextSample(over), nullptr);
}

TEST_F(NfSampleBankTest, WhatDoesNotLoadIsNotKept)
{
    TestSound<Nf2DSoundDevice> device;
    std::unique_ptr<NfSampleBank> bank(device.CreateSampleBank());
    bank->AddSearchPath("Sound");
    // This file has a format chunk but no samples, while the next one is not a RIFF file at all,
    // so the two fail at different steps of the loading.
    WriteFile("Sound/nodata.wav", Riff({Fmt(1, 22050, 16)}));
    WriteFile("Sound/text.wav", Bytes{'h', 'e', 'l', 'l', 'o'});
    LogCapture log;
    EXPECT_EQ(bank->AddSample("missing"), nullptr);
    EXPECT_EQ(bank->AddSample("nodata"), nullptr);
    // AddFile takes a path as it is, with its extension, and does not go through the search paths.
    EXPECT_EQ(bank->AddFile("Sound\\text.wav"), nullptr);
    EXPECT_EQ(bank->AddFile("Sound\\missing.wav"), nullptr);
    EXPECT_EQ(bank->GetNextSample(nullptr), nullptr);
    // One line for each damaged file, none for missing ones.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("nodata.wav has no \"data\" chunk"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("text.wav is not a RIFF/WAVE file"), std::string::npos);
}

TEST_F(NfSampleBankTest, BanksBelongToTheDeviceUntilDeleted)
{
    WriteFile("a.wav", Simple());
    auto* device = new TestSound<Nf2DSoundDevice>();
    NfSampleBank* first = device->CreateSampleBank();
    NfSampleBank* second = device->CreateSampleBank();
    EXPECT_EQ(device->GetNextSampleBank(nullptr), second);
    EXPECT_EQ(device->GetNextSampleBank(second), first);
    ASSERT_NE(first->AddSample("a"), nullptr);
    // Deleting a bank must also unlink it, or the device would walk into it and delete it a second
    // time.
    delete second;
    EXPECT_EQ(device->GetNextSampleBank(nullptr), first);
    EXPECT_EQ(device->GetNextSampleBank(first), nullptr);
    // The device deletes what is left; deleted through its base.
    NfSoundDevice* base = device;
    delete base;
}
