#pragma once
#include "voengine/gui/GadText.h"
#include "voengine/text/PatternMatcher.h"

// A one-line edit field: a character filter (a pattern class, or digits
// within a range), a blinking cursor while focused, Enter (event 10, on
// the press) and Escape (event 9, on the release). It always takes the
// focus.
class GadTextEdit : public GadText {
public:
    // The field's height where no font could be loaded.
    static constexpr float kHeightWithoutFont = 10.0f;
    GadTextEdit(int maxLength, float x, float y, float width, bool framed, VoWindowCallback* callback,
                unsigned parentHandle);
    // An entry of the list box (unframed).
    GadTextEdit(int maxLength, float width, GadListbox* listbox);

    // Keeps at most the maximum length of the text; size and shown text
    // stay as they are.
    void SetText(const char* text) override;
    void Render(GtScreen* screen) override;
    void Input(InputEvent* event) override;
    bool ReqActivate() override;
    bool ReqDeactivate() override;

    // Characters the field takes: one class of the pattern language.
    void SetInputValidator(const char* pattern);
    // Digits only, the value held within minimum and maximum.
    void SetInputValidator(int minimum, int maximum);

    unsigned GetMaxLength() const { return m_maxLength; }
    unsigned GetLength() const { return unsigned(m_text.size()); }

protected:
    void Initialize(int maxLength, float width, bool framed);

private:
    unsigned m_maxLength = 0;
    unsigned char m_blink = 0;
    PatternMatcher m_validator;
    bool m_numeric = false;
    int m_minimum = 0;
    int m_maximum = 0;
};
