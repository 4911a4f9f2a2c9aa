#pragma once
#include "ek/scene/math/EkCoord2d.h"

class NfMain;
struct InputEvent;

// The input state of a picture screen: its own clock (advanced by the
// owning panel), the time each key and mouse button went down, the last key
// and the accumulated mouse movement.
class ImageMapInput {
public:
    static constexpr int kKeys = 256;
    static constexpr int kButtons = 3;

    explicit ImageMapInput(NfMain* main);
    virtual ~ImageMapInput() = default;

    virtual void Reset();
    virtual void HandleInput(const InputEvent* event);

    float GetTime() const { return m_time; }
    void AdvanceTime(float seconds) { m_time += seconds; }
    // 0 for a code outside the table.
    float GetKeyTime(int code) const { return code >= 0 && code < kKeys ? m_keyTime[code] : 0.0f; }
    bool IsKeyDown(int code) const { return GetKeyTime(code) > 0.0f; }
    float GetButtonTime(int button) const
    {
        return button >= 0 && button < kButtons ? m_buttonTime[button] : 0.0f;
    }
    bool IsButtonDown(int button) const { return GetButtonTime(button) > 0.0f; }
    int GetLastKey() const { return m_lastKey; }
    float GetMovedX() const { return m_movedX; }
    float GetMovedY() const { return m_movedY; }
    // The pointer in the 640 x 480 frame the screen is laid out in.
    EkCoord2d GetMousePos() const;
    NfMain* GetMain() const { return m_main; }

private:
    NfMain* m_main;
    float m_time = 0.0f;
    float m_keyTime[kKeys] = {};
    int m_lastKey = -1;
    float m_mouseFactor = 0.1f;
    float m_buttonTime[kButtons] = {};
    float m_movedX = 0.0f;
    float m_movedY = 0.0f;
};
