#pragma once

class GtDevice;
class GtOption;

// Keeps the device's "Bilinear interpolation" off while the paint room is
// shown, so that painted texels show unfiltered, and gives the player's
// setting back when it is hidden or goes. The device is asked for each
// time: the player may change devices meanwhile.
class PaintBilinearGuard {
public:
    static constexpr const char* kOption = "Bilinear interpolation";

    // Remembers the setting and turns filtering off (nothing when already
    // held, or without such an option).
    void TurnOff(GtDevice* device);
    void Restore(GtDevice* device);
    bool IsHeld() const { return m_held; }

    static GtOption* Find(GtDevice* device);

private:
    bool m_saved = false;
    bool m_held = false;
};
