/*
 * Loads small driver modules from a test folder through GtOpenDevice and GtEnumDevices and checks
 * which failures raise a message box and which pass without one. The driver directory is state
 * shared by the whole process, so each test that loads modules first creates a DriverFolder, whose
 * destructor puts the default back. MessageBoxCapture and LogCapture collect what would otherwise
 * reach the user. The last two tests need no module: they check the option list of an in-process
 * TestDevice and the statistics counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "TestDevice.h"
#include "ek/render/device/GtDevice.h"
#include "platform/sys/Module.h"

namespace {
// Points the loader at the test driver modules while it lives.
class DriverFolder {
public:
    DriverFolder() { GtSetDriverDirectoryForTests(VO_TEST_DRIVER_DIR); }
    // Null selects the default again, which is the program's own directory, so later tests do not
    // inherit the test folder.
    ~DriverFolder() { GtSetDriverDirectoryForTests(nullptr); }
};
} // namespace

TEST(EkDriver, OpensAGoodDriver)
{
    DriverFolder folder;
    MessageBoxCapture boxes;
    GtDevice* device = GtOpenDevice("gttest_good.so", nullptr, "Test Card");
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_NE(device->module, nullptr);
    // The result is the mode's position in the order listed below, 640 then 800, so the 800 wide
    // mode gives 1. No match gives -1.
    EXPECT_EQ(device->FindResolution(800, 600, 0), 1);
    EXPECT_EQ(device->FindResolution(800, 600, 16), -1);
    std::vector<int> modes;
    // The callback has no captures, so the vector has to travel through the user pointer.
    device->EnumResolutions([](GtResolution* mode, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(mode->width);
        return true;
    }, &modes, 0);
    EXPECT_EQ(modes, (std::vector<int>{640, 800}));
    // Has to come from new, because Release deletes it. The device must not be touched after that
    // call.
    device->statistics = new GtStatistics;
    device->Release(nullptr);  // deletes the statistics, then frees the module
}

TEST(EkDriver, VersionMismatchIsShown)
{
    DriverFolder folder;
    MessageBoxCapture boxes;
    EXPECT_EQ(GtOpenDevice("gttest_oldver.so", nullptr, "Test Card"), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "GtDevice load failure");
    // The text names the driver as "Test Driver", not by the card name passed in, so the module's
    // own name is available even when its version is refused.
    EXPECT_EQ(boxes.boxes[0].text,
              "There was an error loading the Test Driver driver (gttest_oldver.so)\n"
              "Version mismatch - driver: 58, system: 59\n");
    EXPECT_EQ(boxes.boxes[0].flags, unsigned(pl::MbOk | pl::MbIconWarning));
}

TEST(EkDriver, FailedCreateOrOpenIsShown)
{
    DriverFolder folder;
    const std::string openFailed = "There was an error starting the Test Driver driver (%s)\n"
                                   "Open failed - Please check device and screen settings!\n";
    // The first module fails under any expected card name here, while gttest_good opens for "Test
    // Card" and fails only because of the other card. Both routes must give the same text.
    for (const char* file : {"gttest_null.so", "gttest_good.so"}) {
        // Created anew for each file, so the count of one box belongs to that file alone.
        MessageBoxCapture boxes;
        EXPECT_EQ(GtOpenDevice(file, nullptr, "Another Card"), nullptr) << file;
        ASSERT_EQ(boxes.boxes.size(), 1u) << file;
        char expected[256];
        std::snprintf(expected, sizeof expected, openFailed.c_str(), file);
        EXPECT_EQ(boxes.boxes[0].text, expected);
    }
}

TEST(EkDriver, MissingModulesAndExportsFailQuietly)
{
    DriverFolder folder;
    MessageBoxCapture boxes;
    // A module without its create function and a file that does not exist both return null, with
    // no box for the user.
    EXPECT_EQ(GtOpenDevice("gttest_nocreate.so", nullptr, "Test Card"), nullptr);
    EXPECT_EQ(GtOpenDevice("gtnothing.so", nullptr, "Test Card"), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(EkDriver, OnlyPlainNamesOfTheDriverFolderLoad)
{
    DriverFolder folder;
    MessageBoxCapture boxes;
    // Names a module that does load by its plain name, so the refusal can only come from the form
    // of the path.
    const std::string absolute = std::string(VO_TEST_DRIVER_DIR) + "/gttest_good.so";
    const char* names[] = {absolute.c_str(), "../drivers/gttest_good.so", "sub\\gttest_good.so", "..", "", nullptr};
    for (const char* name : names) {
        // One capture per name: each refused name, including the empty one and null, must log
        // exactly one line.
        LogCapture log;
        EXPECT_EQ(GtOpenDevice(name, nullptr, "Test Card"), nullptr) << (name ? name : "null");
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // Resets early, before the destructor does the same, so that the default directory can be
    // checked here.
    GtSetDriverDirectoryForTests(nullptr);
    EXPECT_EQ(std::string(GtGetDriverDirectory()), pl::ProgramDir());
}

TEST(EkDriver, EnumerationSkipsDebugBuildsAndLowersNames)
{
    DriverFolder folder;
    struct Found {
        std::vector<std::string> files, names;
    } found;
    EXPECT_TRUE(GtEnumDevices([](const char* file, const char* name, void* user) {
        static_cast<Found*>(user)->files.push_back(file);
        static_cast<Found*>(user)->names.push_back(name);
        return true;
    }, &found));
    // Old versions are left out; a module without dllCreate is still listed.
    EXPECT_EQ(found.files, (std::vector<std::string>{"gttest_good.so", "gttest_nocreate.so", "gttest_null.so"}));
    EXPECT_EQ(found.names[0], "Test Driver");

    int calls = 0;
    // Returning false stops the walk after the first of three drivers, yet the result is still
    // true. False is the answer for a folder that cannot be read, as the end of this test shows.
    EXPECT_TRUE(GtEnumDevices([](const char*, const char*, void* user) {
        ++*static_cast<int*>(user);
        return false;
    }, &calls));
    EXPECT_EQ(calls, 1);

    // A driver is named by its file without the suffix; an old version or a
    // file that is no driver has no name.
    EXPECT_EQ(GtDriverName("gttest_good"), "Test Driver");
    EXPECT_EQ(GtDriverName("gttest_oldver"), "");
    EXPECT_EQ(GtDriverName("gttest_good.so"), "");

    // The destructor of folder still restores the default after this change.
    GtSetDriverDirectoryForTests("/nonexistent-driver-folder");
    EXPECT_FALSE(GtEnumDevices([](const char*, const char*, void*) { return true; }, nullptr));
}

TEST(EkDriver, EveryDeviceStartsWithTextureQuality)
{
    // Held by a plain pointer because the static Release at the end takes the device over.
    auto* device = new TestDevice;
    GtOption* option = device->GetOptions();
    ASSERT_NE(option, nullptr);
    EXPECT_STREQ(option->name, "Texture Quality");
    EXPECT_EQ(option->type, GT_TYPE_LIST);
    EXPECT_EQ(option->value.list.index, 0);
    ASSERT_EQ(option->value.list.count, 5);
    EXPECT_STREQ(option->value.list.entries[0], "Full");
    EXPECT_STREQ(option->value.list.entries[4], "1/16");
    EXPECT_EQ(option->GetNext(), nullptr);
    EXPECT_FALSE(device->ApplyOptions());
    EXPECT_FALSE(device->CanAutoDisable());

    // Driver options follow in creation order; deleting one unlinks it.
    auto* bilinear = new GtOption(device, "Bilinear interpolation", GT_TYPE_BOOL);
    auto* gamma = new GtOption(device, "Gamma", GT_TYPE_FLOAT_RANGE);
    auto* unnamed = new GtOption(device, nullptr, GT_TYPE_TEXT);
    // Overlong text is cut, not refused: 400 characters become 255.
    unnamed->SetText(std::string(400, 'x').c_str());
    EXPECT_EQ(std::string(unnamed->value.text).size(), 255u);
    EXPECT_FALSE(bilinear->value.b);
    EXPECT_EQ(gamma->value.floatRange.max, 0.0f);
    EXPECT_EQ(option->GetNext(), bilinear);
    EXPECT_EQ(gamma->GetPrev(), bilinear);
    // Removing the head must move the list's start to the next option and clear that option's back
    // link.
    delete option;
    EXPECT_EQ(device->GetOptions(), bilinear);
    EXPECT_EQ(bilinear->GetPrev(), nullptr);
    // Removing from the middle must join both neighbours, so bilinear now leads straight to
    // unnamed.
    delete gamma;
    EXPECT_EQ(bilinear->GetNext(), unnamed);
    GtDevice::Release(device, nullptr);  // deletes the rest
}

TEST(EkDriver, StatisticsClear)
{
    GtStatistics stats;
    EXPECT_EQ(stats.textureCacheMisses, 0u);
    stats.renderedTriangles = 7;
    stats.textureMemory = 9;
    stats.Clear();
    EXPECT_EQ(stats.renderedTriangles, 0u);
    EXPECT_EQ(stats.textureMemory, 0u);
    // Checked while compiling: a field added or padded in either struct stops the build here.
    static_assert(sizeof(GtStatistics) == 12 * 4, "twelve counters");
    static_assert(sizeof(GtResolution) == 7 * 4, "seven words");
}
