#pragma once
#include "voengine/gui/GadButton.h"

#include <string>

// A toggle button drawn as a box with a label after it; the box and the
// label are the clickable area. Its events carry the label text.
class GadCheckbox : public GadButton {
public:
    GadCheckbox(float x, float y, const char* label, GadButtonGroup* group, unsigned parentHandle,
                VoWindowCallback* callback);
    // An entry of the list box; the last two arguments are not used.
    GadCheckbox(float x, float y, const char* label, GadListbox* listbox, GadButtonGroup* group, unsigned parentHandle,
                VoWindowCallback* callback);

    void Render(GtScreen* screen) override;
    void SetState(bool on) override;

    // Null without a label.
    const char* GetLabel() const { return m_hasLabel ? m_label.c_str() : nullptr; }

private:
    void Construct(const char* label);

    std::string m_label;
    bool m_hasLabel = false;
};
