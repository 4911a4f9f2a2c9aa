#pragma once
#include <cmath>

class EkSrtNode;

// The damped swing of hinged scenery (hatch flap, mailbox lid, ironing
// board): each step the angular speed decays towards the pull of the
// angle's cosine, so the angle settles where cos(angle + offset) is 0.
struct IaSwing {
    float gain;   // G
    float offset; // A
    float factor; // C

    // One step of dt seconds.
    void Step(float dt, float* angle, float* speed) const
    {
        const float p = float(std::pow(0.27, double(dt)));
        *speed = p * *speed + std::cos(*angle + offset) * gain * (p - 1.0f) * -1.369863f;
        *angle = *angle - *speed * dt * factor;
    }

    // The node switched to Euler angles, taken from its world rotation
    // (or all 0 without fromWorld); its Z angle is returned.
    static float ToEuler(EkSrtNode* node, bool fromWorld);
    // The node's Euler Z angle set, the node marked changed.
    static void SetZ(EkSrtNode* node, float angle);
};
