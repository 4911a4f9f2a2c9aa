#pragma once
#include "ek/scene/math/EkCoord2d.h"

class GadButton;

// A radio group: binds buttons so that exactly the chosen one is on, and
// places them on a grid (a member's x and y are its column and row). Not a
// window; either the group or its buttons may go first.
class GadButtonGroup {
public:
    GadButtonGroup() = default;
    GadButtonGroup(float x0, float y0, float dx, float dy);
    // Releases every button (each loses its group and link).
    virtual ~GadButtonGroup();
    GadButtonGroup(const GadButtonGroup&) = delete;
    GadButtonGroup& operator=(const GadButtonGroup&) = delete;

    // The grid point of column col, row row.
    virtual EkCoord2d GetPos(float col, float row);
    // The chosen button gets on, every other one !on.
    virtual void SetState(GadButton* chosen, bool on);

    // Puts the button at the head of the chain.
    void AddReference(GadButton* button);
    // Takes the button out wherever it is; whether buttons remain.
    bool RemReference(GadButton* button);
    GadButton* GetFirstButton() const { return m_first; }

private:
    float m_x0 = 0.0f, m_y0 = 0.0f;
    float m_dx = 1.0f, m_dy = 1.0f;
    GadButton* m_first = nullptr;
};
