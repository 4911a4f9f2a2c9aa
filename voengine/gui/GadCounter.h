#pragma once
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/gui/VoWindow.h"

#include <vector>

// An integer on rolling digit wheels, like an odometer: a new value is
// counted towards over time (100 steps a second of real time, also while
// the game stands still), and the wheels swing and settle on their digits
// when the count stops. Two counters can be coupled. Never takes the focus
// and sends no events.
class GadCounter : public VoWindow, public NfTimeDependant {
public:
    // The callback is not kept.
    GadCounter(int value, int digits, float x, float y, VoWindowCallback* callback, unsigned parentHandle);

    void Render(GtScreen* screen) override;
    void Input(InputEvent* event) override;
    bool ReqActivate() override;
    void Refresh(int64_t elapsed) override;

    // Decorations drawn under the digits at their offsets, for a positive
    // (or zero) or a negative shown value, and always (back). Kept only
    // when the texture loads.
    void SetPosTexture(const char* name, VOWINDOWTEXTURE id, float dx, float dy);
    void SetNegTexture(const char* name, VOWINDOWTEXTURE id, float dx, float dy);
    void SetBackTexture(const char* name, VOWINDOWTEXTURE id, float dx, float dy);

    // The new target; a coupled counter gets the same change (or the
    // opposite one).
    void Count(int value);
    // other receives this counter's changes (null: none). A counter is
    // never coupled to itself.
    void Affect(GadCounter* other, bool inverted);
    int GetValue() const { return m_target; }
    int GetDisplayed() const { return m_displayed; }
    bool IsDone() const { return m_displayed == m_target; }
    int GetDigits() const { return int(m_positions.size()); }
    // Wheel i of GetDigits(), from the right.
    double GetWheel(int i) const
    {
        assert(i >= 0 && i < GetDigits());
        return m_positions[size_t(i)];
    }

private:
    void SetDecoration(int which, const char* name, VOWINDOWTEXTURE id, float dx, float dy);

    std::vector<double> m_positions;
    std::vector<double> m_speeds;
    GadCounter* m_affected = nullptr;
    unsigned m_affectedHandle = 0;
    bool m_inverted = false;
    bool m_counting = false;
    int m_displayed = 0;
    int m_target = 0;
    EkCoord2d m_offset[3];
    VOWINDOWTEXTURE m_texture[3] = {VOWINDOWTEXTURE_NONE, VOWINDOWTEXTURE_NONE, VOWINDOWTEXTURE_NONE};
};
