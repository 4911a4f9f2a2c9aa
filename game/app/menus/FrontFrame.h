#pragma once
#include "ek/render/device/GtLayoutScreen.h"
#include "ek/scene/math/EkCoord2d.h"

class NfMain;

// The 640 x 480 frame in which the front end's screens lay out their
// pictures, areas and texts, drawn scaled and centred on a screen of any
// mode. A screen draws its frame on what Aim gives it and reads the pointer
// through Pointer, so that a press lands where the player saw the button.
class FrontFrame {
public:
    static constexpr float kWidth = 640.0f;
    static constexpr float kHeight = 480.0f;

    FrontFrame() : m_layout(kWidth, kHeight) {}
    FrontFrame(const FrontFrame&) = delete;
    FrontFrame& operator=(const FrontFrame&) = delete;

    // Where to draw the frame this time; null for no screen.
    GtScreen* Aim(GtScreen* screen) { return m_layout.Aim(screen); }

    // Where the frame lies on the screen of the given size.
    static GtLayoutScreen::Fit FitOf(float screenWidth, float screenHeight)
    {
        return GtLayoutScreen::FitOf(screenWidth, screenHeight, kWidth, kHeight);
    }
    // A screen position in the frame's pixels (outside it past its edges).
    static EkCoord2d ToFrame(const GtScreen* screen, EkCoord2d p);
    // The pointer in the frame's pixels.
    static EkCoord2d Pointer(const NfMain* main);

private:
    GtLayoutScreen m_layout;
};
