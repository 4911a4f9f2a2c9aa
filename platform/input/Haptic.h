#pragma once

// Force feedback of a joystick through SDL2's haptics. Effects are numbered
// by the game; each number is one effect on the device, made on first use:
// a constant force along a direction when the device has one, else the
// simple rumble. A joystick without haptics has no Haptic at all.
namespace pl {

class Haptic {
public:
    // Null when the joystick (an SDL_Joystick*) has no force feedback.
    static Haptic* OpenFromJoystick(void* sdlJoystick);
    ~Haptic();
    Haptic(const Haptic&) = delete;
    Haptic& operator=(const Haptic&) = delete;

    static constexpr int kMaxEffects = 16;

    // Direction (x, y: the push on the stick, any length) and strength
    // (0 to 1) of an effect.
    bool Change(int effect, float x, float y, float strength);
    // Strength only.
    bool Change(int effect, float strength);
    // Plays the effect until stopped; false when it cannot be played.
    bool Play(int effect);
    bool Stop(int effect);

private:
    struct Effect {
        int id = -1;       // the device's effect, -1 before it exists
        float x = 0.0f;
        float y = 1.0f;
        float strength = 1.0f;
        bool playing = false;
    };

    explicit Haptic(void* device);
    bool Upload(Effect& e);

    void* m_device; // SDL_Haptic*
    bool m_constant = false;
    bool m_rumble = false;
    Effect m_effects[kMaxEffects];
};

} // namespace pl
