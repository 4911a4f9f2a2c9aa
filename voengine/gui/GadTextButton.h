#pragma once
#include "voengine/gui/GadGfxButton.h"

#include <string>

class GadText;

// A textured button with a centred caption (a child label whose colour
// follows the button's focus); the caption moves one pixel right and down
// while the button is pushed. Its events carry the caption text. A caption
// wider than the room between a restricted button's end pieces is drawn
// narrowed to that room, so it never runs over the button's neighbours.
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
    // The caption's width as drawn: its own, or the room it is narrowed to.
    float GetShownCaptionWidth() const;

private:
    // Where a caption drawn shown wide stands: centred when it fits, a
    // narrowed one filling the room from the left piece on.
    float CaptionX(float shown) const;

    std::string m_text;
    // A child of the button (goes with it); the button's own when no
    // root could link it.
    GadText* m_label = nullptr;
    float m_labelX = 0.0f;
    // The pushed end pieces' widths: the caption's room is what they leave.
    float m_leftWidth = 0.0f;
    float m_rightWidth = 0.0f;
    float m_labelY = 11.0f;
    bool m_widthRestricted = false;
};
