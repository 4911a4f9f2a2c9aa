#pragma once
#include "voengine/gui/GadGfxButton.h"

#include <string>

class GadText;

// A textured button with a centred caption (a child label whose colour
// follows the button's focus); the caption moves one pixel right and down
// while the button is pushed. Its events carry the caption text.
class GadTextButton : public GadGfxButton {
public:
    GadTextButton(float x, float y, const char* text, GadButtonGroup* group, unsigned parentHandle,
                  VoWindowCallback* callback);
    ~GadTextButton() override;

    void SaveUserdata(FILE* file, int depth) override;
    // "rw n" restricts the width, after the base's keys.
    void LoadSetting(const char* key, const char* value) override;
    void OnScaling() override;
    void Render(GtScreen* screen) override;
    // The button becomes width pixels wide with its caption centred.
    void RestrictWidth(float width) override;
    void SetState(bool on) override;

    const char* GetText() const { return m_text.c_str(); }
    GadText* GetLabel() const { return m_label; }
    bool IsWidthRestricted() const { return m_widthRestricted; }

private:
    std::string m_text;
    // A child of the button (goes with it); the button's own when no
    // root could link it.
    GadText* m_label = nullptr;
    float m_labelX = 0.0f;
    float m_labelY = 11.0f;
    bool m_widthRestricted = false;
};
