/*
 * Drives texture loading from files on disk through to a device that counts its uploads. A test
 * writes pictures into a scratch directory, gives a group its search paths and asks it for
 * textures by name; the group hands out references, while the bank holds the textures that those
 * references share. A bank without a device keeps its textures described only, and attaching one
 * brings in pixel format, size fitting and quality reduction. Objects are declared so that groups
 * go before banks and banks before devices, except where a test breaks that order on purpose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

#include "RenderTestUtil.h"
#include "TestDevice.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtTga.h"
#include "platform/ScratchDir.h"

namespace {
// Writes a w x h picture (a pattern from seed) as a ".gti" in the format.
void MakeGti(const char* dir, const char* name, int w, int h, GT_FMT format = GT_FMT_ARGB8888, uint32_t seed = 1)
{
    // The result is ignored because a test may write several pictures into one directory, and the
    // second mkdir then fails on a directory that is already there.
    mkdir(ScratchDir::Full(dir).c_str(), 0777);
    GtImage image;
    // Pixels depend only on position and seed, so two calls with equal size, format and seed give
    // the same picture and checksum. Another seed changes the bits of each pixel and so makes
    // different content.
    MakeArgb(image, w, h, [seed](int x, int y) { return (uint32_t(x * 3 + y * 5) * 2654435761u) ^ seed; });
    // A failed ASSERT leaves only this helper; the calling test goes on and then fails where it
    // looks for the file.
    ASSERT_TRUE(image.Convert(format, true));
    ASSERT_TRUE(image.Save((std::string(dir) + "/" + name + ".gti").c_str()));
}

int CountTextures(const GtTextureBank& bank)
{
    int n = 0;
    // A null argument asks for the first texture, and passing the last one found asks for the
    // next, until null ends the walk.
    for (GtTexture* t = bank.GetNextTexture(nullptr); t; t = bank.GetNextTexture(t))
        ++n;
    return n;
}

// Lets a unique_ptr give a device up through GtDevice::Release instead of a plain delete. The null
// second argument means that no state is handed back for another device to inherit.
struct DeviceDeleter {
    void operator()(GtDevice* d) const { GtDevice::Release(d, nullptr); }
};
using DevicePtr = std::unique_ptr<TestDevice, DeviceDeleter>;
} // namespace

TEST(EkTexture, SharedByFileNameAndByChecksum)
{
    // Declared first, so that it is destroyed last, after the bank and the groups that use its
    // files.
    ScratchDir dir;
    MakeGti("a", "one", 16, 16);
    MakeGti("b", "two", 16, 16);      // the same picture under another name
    MakeGti("b", "other", 16, 16, GT_FMT_ARGB8888, 7);
    GtTextureBank bank;
    // The groups live on the heap because the test deletes them one at a time and counts the
    // textures left after each step.
    auto* first = new GtTextureGroup(&bank);
    auto* second = new GtTextureGroup(&bank);
    first->AddSearchPath("a");
    second->AddSearchPath("%s", "b");

    GtTextureReference* r1 = first->AddTexture("one", false, false);
    // The name differs from the first request only in case, so the file name match has to ignore
    // case to give the same texture.
    GtTextureReference* r2 = first->AddTexture("ONE", false, false);  // by file name
    GtTextureReference* r3 = second->AddTexture("two", false, false);  // by checksum
    GtTextureReference* r4 = second->AddTexture("other", false, false);
    ASSERT_TRUE(r1 && r2 && r3 && r4);
    EXPECT_EQ(r1->GetTexture(), r2->GetTexture());
    EXPECT_EQ(r1->GetTexture(), r3->GetTexture());
    EXPECT_NE(r1->GetTexture(), r4->GetTexture());
    EXPECT_STREQ(r3->GetTexture()->GetName(), "one");  // the first user's names stay
    EXPECT_STREQ(r3->GetTexture()->GetFilename(), "a\\one.gti");
    // Four references stand on two textures: r1, r2 and r3 share the first picture, and r4 has the
    // one made with seed 7.
    EXPECT_EQ(CountTextures(bank), 2);
    EXPECT_EQ(first->GetNextReference(nullptr), r2);  // newest first
    EXPECT_EQ(first->GetNextReference(r2), r1);

    delete first;
    // Deleting the first group takes r1 and r2 with it, but r3 in the second group still holds the
    // shared texture, so the count stays at 2.
    EXPECT_EQ(CountTextures(bank), 2);
    delete r4;
    // r4 was the last reference to its picture, so that texture goes at once. The group is deleted
    // afterwards and must no longer know r4.
    EXPECT_EQ(CountTextures(bank), 1);
    delete second;
    EXPECT_EQ(CountTextures(bank), 0);
    // The static form accepts null, which lets the tests below pass the result of AddTexture
    // straight in and check once for both failures.
    EXPECT_EQ(GtTextureReference::GetTexture(nullptr), nullptr);
}

TEST(EkTexture, SearchPathsAndMissingNames)
{
    ScratchDir dir;
    MakeGti("late", "pic", 8, 8);
    GtTextureBank bank;
    GtTextureGroup group(&bank);
    group.AddSearchPath("Graphics\\%s", "Fonts");
    group.AddSearchPath("graphics\\FONTS");
    group.AddSearchPath("late");
    int paths = 0;
    for (GtTexturePath* p = group.GetFirstSearchPath(); p; p = p->GetNext())
        ++paths;
    // Three paths were added but two are kept: the first expands to Graphics\Fonts, and the second
    // is the same path in another case.
    EXPECT_EQ(paths, 2);
    EXPECT_EQ(group.AddTexture("nothing", false, false), nullptr);
    // A name that no search path can supply must not leave a half-made texture in the bank.
    EXPECT_EQ(CountTextures(bank), 0);
    // The first path does not hold the file, so the search has to carry on to "late".
    GtTextureReference* ref = group.AddTexture("pic", false, false);
    ASSERT_NE(ref, nullptr);
    EXPECT_STREQ(ref->GetTexture()->GetFilename(), "late\\pic.gti");
    // Without a device a texture is only described: no pixels, its checksum.
    EXPECT_EQ(ref->GetTexture()->GetFormat(), GT_FMT_NONE);
    EXPECT_EQ(ref->GetTexture()->GetCachedChecksum(), GtImage::LoadChecksum("late\\pic.gti"));
}

TEST(EkTexture, TextureQualityReducesButKeepsTheFileSize)
{
    ScratchDir dir;
    MakeGti("t", "big", 256, 256);
    MakeGti("t", "also", 256, 256, GT_FMT_ARGB8888, 5);
    DevicePtr device(new TestDevice);
    // The quality value is a shift of the side lengths: 256 >> 2 gives 64.
    device->SetQuality(2);  // "1/4"
    GtTextureBank bank;
    bank.AttachTo(device.get());
    GtTextureGroup group(&bank);
    group.AddSearchPath("t");
    GtTexture* reduced = GtTextureReference::GetTexture(group.AddTexture("big", false, false));
    // The true flag exempts this texture from the reduction, so it keeps 256 beside the reduced
    // 64.
    GtTexture* full = GtTextureReference::GetTexture(group.AddTexture("also", true, false));
    ASSERT_TRUE(reduced && full);
    EXPECT_EQ(reduced->GetWidth(), 64);
    EXPECT_EQ(reduced->fittedWidth, 64);
    EXPECT_EQ(reduced->GetOriginalWidth(), 256);
    EXPECT_EQ(full->GetWidth(), 256);
    // Level 0 takes 64 * 64 pixels of 4 bytes, 16384 bytes, so the sizes follow the reduced
    // picture and not the file.
    EXPECT_EQ(reduced->levelSizes[0], 64 * 64 * 4);
    EXPECT_NE(reduced->driverData, nullptr);
    EXPECT_EQ(device->uploads, 2);

    // The reduced copy still shares with another file of the same content.
    MakeGti("u", "same", 256, 256);
    GtTextureGroup other(&bank);
    other.AddSearchPath("u");
    EXPECT_EQ(GtTextureReference::GetTexture(other.AddTexture("same", false, false)), reduced);
}

TEST(EkTexture, ReductionIndexIsClampedBeforeTheShift)
{
    ScratchDir dir;
    MakeGti("t", "big", 256, 256);
    DevicePtr device(new TestDevice);
    // Shifting a 32-bit int by 40 is undefined in C++, so the index must be brought down to the
    // last entry first: 256 >> 4 is 16.
    device->SetQuality(40);
    GtTextureBank bank;
    bank.AttachTo(device.get());
    GtTextureGroup group(&bank);
    group.AddSearchPath("t");
    GtTexture* t = GtTextureReference::GetTexture(group.AddTexture("big", false, false));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fittedWidth, 16);  // "1/16", the last entry
    // A negative index is brought up to 0, which means no reduction. The new quality takes effect
    // when the texture is loaded again, so Load is called by hand.
    device->SetQuality(-3);
    ASSERT_TRUE(t->Load(device.get()));
    EXPECT_EQ(t->fittedWidth, 256);
}

TEST(EkTexture, PicturesAreFittedToTheDevice)
{
    ScratchDir dir;
    MakeGti("f", "odd", 100, 60);
    MakeGti("f", "large", 512, 512);
    MakeGti("f", "tiny", 8, 8);
    DevicePtr device(new TestDevice);
    GtTextureBank bank;
    bank.AttachTo(device.get());
    GtTextureGroup group(&bank);
    group.AddSearchPath("f");
    GtTexture* odd = GtTextureReference::GetTexture(group.AddTexture("odd", false, false));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->fittedWidth, 100);
    EXPECT_EQ(odd->fittedHeight, 60);
    // The sides grow to the next powers of two, 100 to 128 and 60 to 64, while the fitted size
    // still tells which part holds the picture.
    EXPECT_EQ(odd->GetWidth(), 128);
    EXPECT_EQ(odd->GetHeight(), 64);
    // The fitted picture repeats into the padding.
    EXPECT_EQ(PixelAt(*odd, 100, 0), PixelAt(*odd, 0, 0));
    EXPECT_EQ(PixelAt(*odd, 0, 60), PixelAt(*odd, 0, 0));

    GtTexture* large = GtTextureReference::GetTexture(group.AddTexture("large", false, false));
    ASSERT_NE(large, nullptr);
    // A side of 512 is brought down to 256 for this device, but the original width still reports
    // the file's own size.
    EXPECT_EQ(large->GetWidth(), 256);
    EXPECT_EQ(large->GetOriginalWidth(), 512);

    device->SetQuality(4);  // 8 >> 4 is nothing: the texture cannot load
    EXPECT_EQ(group.AddTexture("tiny", false, false), nullptr);
    // The texture that failed to load is not kept; only "odd" and "large" remain.
    EXPECT_EQ(CountTextures(bank), 2);
}

TEST(EkTexture, DeviceFormatsDecideThePixelFormat)
{
    ScratchDir dir;
    MakeGti("d", "alpha", 16, 16, GT_FMT_ARGB8888);
    MakeGti("d", "solid", 16, 16, GT_FMT_RGB888);
    struct Case {
        std::vector<int> formats;
        const char* name;
        GT_FMT expected;
    };
    // The order of a device's list does not decide: the alpha picture passes over RGB565 for a
    // later ARGB4444, and the solid one passes over ARGB4444 for a later RGB565.
    const Case cases[] = {
        {{GT_FMT_ARGB8888}, "alpha", GT_FMT_ARGB8888},
        {{GT_FMT_RGB565, GT_FMT_ARGB4444}, "alpha", GT_FMT_ARGB4444},
        {{GT_FMT_RGB565}, "alpha", GT_FMT_ARGB8888},   // no alpha format: stays
        {{GT_FMT_ARGB4444, GT_FMT_RGB565}, "solid", GT_FMT_RGB565},
        {{GT_FMT_P8}, "solid", GT_FMT_P8},
    };
    for (const Case& c : cases) {
        DevicePtr device(new TestDevice(c.formats));
        GtTextureBank bank;
        bank.AttachTo(device.get());
        GtTextureGroup group(&bank);
        group.AddSearchPath("d");
        GtTexture* t = GtTextureReference::GetTexture(group.AddTexture(c.name, false, false));
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->GetFormat(), c.expected) << c.name;
        // Group and bank are emptied and detached while the device still lives; at the end of the
        // scope the destructors run in the order group, bank, device.
        group.Flush();
        bank.Detach();
    }
}

TEST(EkTexture, BanksMoveFromDeviceToDevice)
{
    ScratchDir dir;
    MakeGti("m", "pic", 32, 32);
    // Declared before the banks so that the second device outlives them. The first device stays a
    // raw pointer because the test releases it itself and does not touch it afterwards.
    DevicePtr keep;
    auto* oldDevice = new TestDevice;
    GtTextureBank first, second;
    first.AttachTo(oldDevice);
    second.AttachTo(oldDevice);
    GtTextureGroup group(&first);
    group.AddSearchPath("m");
    GtTexture* t = GtTextureReference::GetTexture(group.AddTexture("pic", false, false));
    ASSERT_NE(t, nullptr);
    // A newly attached bank goes to the head of the device's list, so the list runs second, first.
    EXPECT_EQ(oldDevice->banks, &second);
    EXPECT_EQ(second.GetNext(), &first);

    GtDeviceState* state = nullptr;
    oldDevice->Release(&state);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->count(), 2);
    EXPECT_EQ(first.GetDevice(), nullptr);
    EXPECT_EQ(t->GetFormat(), GT_FMT_NONE);  // described only
    EXPECT_STREQ(t->GetFilename(), "m\\pic.gti");

    keep.reset(new TestDevice({GT_FMT_RGB565}));
    keep->Inherit(&state);
    // Inherit takes the saved state over and clears the caller's pointer, so it cannot be used
    // twice.
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(keep->banks, &first);  // the order is reversed
    EXPECT_EQ(first.GetNext(), &second);
    // The new device offers only RGB565, which has no alpha, so the picture stays ARGB8888 as in
    // the format table above.
    EXPECT_EQ(t->GetFormat(), GT_FMT_ARGB8888);
    EXPECT_NE(t->driverData, nullptr);
    EXPECT_EQ(keep->uploads, 1);

    GtDeviceState* none = nullptr;
    // Nothing to inherit, no pointer at all and no device to release must each be harmless calls.
    keep->Inherit(&none);
    keep->Inherit(nullptr);
    GtDevice::Release(nullptr, nullptr);
}

TEST(EkTexture, ReleasingDetachesEveryBank)
{
    ScratchDir dir;
    MakeGti("m", "pic", 8, 8);
    auto* device = new TestDevice;
    GtTextureBank a, b;
    a.AttachTo(device);
    b.AttachTo(device);
    GtTextureGroup group(&a);
    group.AddSearchPath("m");
    ASSERT_NE(group.AddTexture("pic", false, false), nullptr);
    device->Release(nullptr);
    EXPECT_EQ(a.GetDevice(), nullptr);
    EXPECT_EQ(b.GetDevice(), nullptr);
    // The links between the banks are cleared too, so neither is left pointing at a neighbour from
    // the old device's list.
    EXPECT_EQ(a.GetPrev(), nullptr);
    EXPECT_EQ(a.GetNext(), nullptr);
}

TEST(EkTexture, TgaTexturesAndMissingFiles)
{
    ScratchDir dir;
    mkdir(ScratchDir::Full("s").c_str(), 0777);
    GtTga sticker;
    // The alpha is x + y, at most 63 + 63 = 126, so it fits the top byte and varies. The picture
    // therefore needs the alpha format of the two on offer.
    MakeArgb(sticker, 64, 64, [](int x, int y) { return uint32_t(x + y) << 24 | 0x00FF0000u; });
    ASSERT_TRUE(sticker.Save("s/sticker.tga"));
    DevicePtr device(new TestDevice({GT_FMT_ARGB4444, GT_FMT_RGB565}));
    GtTextureBank bank;
    bank.AttachTo(device.get());
    GtTextureGroup group(&bank);
    group.AddSearchPath("nowhere");
    group.AddSearchPath("s");
    GtTexture* t = GtTextureReference::GetTexture(group.AddTexture("sticker", false, true));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetFormat(), GT_FMT_ARGB4444);
    EXPECT_EQ(t->GetOriginalWidth(), 64);
    EXPECT_EQ(group.AddTexture("nosticker", false, true), nullptr);

    // Detached, a missing TGA stays described; attaching leaves it empty.
    GtTextureBank later;
    GtTextureGroup laterGroup(&later);
    laterGroup.AddSearchPath("s");
    GtTextureReference* ghost = laterGroup.AddTexture("ghost", false, true);
    // With a device a missing TGA gives null, as above; without one the reference is made before
    // anything has to be loaded.
    ASSERT_NE(ghost, nullptr);
    later.AttachTo(device.get());
    EXPECT_EQ(ghost->GetTexture()->GetFormat(), GT_FMT_NONE);
    EXPECT_EQ(ghost->GetTexture()->driverData, nullptr);
}

TEST(EkTexture, FileRequestsAndBankDeletedFirst)
{
    ScratchDir dir;
    // Static, so that the lambda below can count its calls without a capture.
    static int asked = 0;
    GtTextureBank* bank = new GtTextureBank;
    bank->SetFileReqCallback([](const char* path) {
        ++asked;
        // The callback creates the missing file during the request and answers 1 for the expected
        // path, after which the group finds the picture.
        MakeGti("r", "fetched", 8, 8);
        return std::string(path) == "r\\fetched.gti" ? 1 : 0;
    });
    GtTextureGroup group(bank);
    group.AddSearchPath("r");
    GtTextureReference* ref = group.AddTexture("fetched", false, false);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(asked, 1);
    delete bank;  // out of order: the references are left empty
    EXPECT_EQ(ref->GetTexture(), nullptr);
}
