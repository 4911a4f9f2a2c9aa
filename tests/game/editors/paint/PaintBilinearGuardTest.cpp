/*
 * Checks that the guard turns the device's bilinear option off and later puts back the value it
 * found, and that it does nothing without an option or a device.
 */
#include "editors/paint/PaintBilinearGuard.h"

#include "ek/render/TestDevice.h"
#include "ek/render/device/GtOption.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Devices are given back through GtDevice::Release, not by a plain delete.
struct DeviceRelease {
    void operator()(GtDevice* d) const { GtDevice::Release(d, nullptr); }
};

TEST(PaintBilinearGuard, OffWhileShownAndThePlayersSettingAfter)
{
    // With false as the setting, a Restore that simply switched the option on would fail.
    for (bool setting : {true, false}) {
        std::unique_ptr<TestDevice, DeviceRelease> device(new TestDevice);
        auto* option = new GtOption(device.get(), "BILINEAR interpolation", GT_TYPE_BOOL);  // the device's
        option->value.b = setting;
        PaintBilinearGuard guard;
        guard.TurnOff(device.get());
        EXPECT_FALSE(option->value.b);
        guard.TurnOff(device.get());  // shown again: the first setting stays the one kept
        guard.Restore(device.get());
        EXPECT_EQ(option->value.b, setting);
        // A second Restore finds nothing held and must leave the option alone.
        guard.Restore(device.get());
        EXPECT_EQ(option->value.b, setting);
        EXPECT_FALSE(guard.IsHeld());
    }
}

TEST(PaintBilinearGuard, WithoutTheOptionOrDeviceNothingHappens)
{
    std::unique_ptr<TestDevice, DeviceRelease> device(new TestDevice);
    PaintBilinearGuard guard;
    guard.TurnOff(device.get());
    EXPECT_FALSE(guard.IsHeld());
    guard.TurnOff(nullptr);
    guard.Restore(nullptr);
    EXPECT_EQ(PaintBilinearGuard::Find(nullptr), nullptr);
}

} // namespace
