#pragma once
#include "ek/scene/math/EkCoord3d.h"

// The house view's camera controls and the arithmetic of its two cameras:
// the room camera looks from the room's camera point at its aim point,
// turned about it in eighths of a turn, tilted up and zoomed in on request;
// the free camera flies where the user steers it.
class HouseCameraRig {
public:
    static constexpr int kRotationSteps = 8;
    static constexpr float kPi = 3.14159265358979f;
    static constexpr float kRotationStep = kPi / 4.0f;
    static constexpr float kFreeFov = 90.0f;
    static constexpr float kRoomFov = 50.0f;
    static constexpr float kFreeNear = 0.1f;
    static constexpr float kRoomNear = 8.0f;
    static constexpr float kFar = 500.0f;
    // Free-camera velocity kept each frame (times max(0, 1 - dt)).
    static constexpr float kDamping = 0.85f;
    // The camera's roll follows the turn still to make.
    static constexpr float kRollShare = 0.2f;

    // The camera's X, Y and Z angles.
    struct Angles {
        float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    };

    // Wraps between 0 and kRotationSteps - 1.
    void RotateStep(bool left);
    int GetRotationStep() const { return m_step; }
    bool ToggleZoom() { return m_zoom = !m_zoom; }
    bool ToggleTilt() { return m_tilt = !m_tilt; }
    bool IsZoomed() const { return m_zoom; }
    bool IsTilted() const { return m_tilt; }
    // Rotation step 0, zoom and tilt off.
    void Reset();

    float Fov(bool freeCamera) const { return freeCamera ? kFreeFov : kRoomFov; }
    float Near(bool freeCamera) const { return freeCamera ? kFreeNear : kRoomNear; }

    // How far the camera moves to its goal (k1) and turns to its target
    // (k2) in a frame.
    static float MoveShare(float seconds);
    static float TurnShare(float seconds);
    // The room camera's place relative to the aim point: the room's offset,
    // tilted (x and z halved, y times 1.5), turned by the rotation step
    // about the up axis and zoomed (halved).
    EkCoord3d RoomOffset(const EkCoord3d& aim, const EkCoord3d& camera) const;
    // Turns the angles k2 of the way to look from `from` at `target`.
    static void Aim(Angles& angles, const EkCoord3d& from, const EkCoord3d& target, float k2);
    // The free camera's velocity after a frame's damping.
    static float Damping(float seconds);

private:
    int m_step = 0;
    bool m_zoom = false;
    bool m_tilt = false;
};
