#pragma once
#include "voengine/gui/GadListboxEntry.h"

#include <string>

// A one-line text label in the typewriter font, free-standing or as a list
// entry. Its colour can follow the focus of another window (a button's
// caption); a restricted width cuts what is shown to fit.
class GadText : public GadListboxEntry {
public:
    GadText(const char* text, float x, float y, VoWindowCallback* callback, unsigned parentHandle);
    // The colour follows window: white while it is active, grey otherwise.
    GadText(const char* text, float x, float y, VoWindow* window, VoWindowCallback* callback, unsigned parentHandle);
    // A line of a list box.
    GadText(const char* text, GadListbox* listbox);

    // Appended after the operations of GadListboxEntry, in slot order.
    // Null leaves no text (and the size as it was).
    virtual void SetText(const char* text);
    // Null when there is no text.
    virtual const char* GetText();
    virtual void ColorDepend(VoWindow* window, int activeColour, int inactiveColour);

    void Render(GtScreen* screen) override;
    bool ReqActivate() override;
    bool ReqDeactivate() override;
    const char* GetSortString() override;
    // The label becomes width pixels wide and shows the longest front part
    // of its text that fits (0: no restriction; negative: no change).
    void RestrictWidth(float width) override;

    EkColorInt GetColor() const { return m_colour; }
    void SetColor(EkColorInt colour) { m_colour = colour; }
    // What is drawn: the text or its front part that fits (followed by the
    // cut mark when the label marks its cuts).
    const char* GetShownText() const { return m_hasText ? m_shown.c_str() : nullptr; }
    // A label cut to its width ends in kCutMark, so that a reader sees that
    // more of it is left: for names a player made, which no width is sure
    // to hold.
    static constexpr const char* kCutMark = "..";
    void SetMarksCut(bool on);
    bool MarksCut() const { return m_marksCut; }
    float GetRestrictedWidth() const { return m_restrictedWidth; }
    // Draws the glyphs narrowed to xScale of their width (below 1), or as
    // they are (1); the text's size stays its own.
    void SetNarrowing(float xScale) { m_narrowing = xScale; }
    float GetNarrowing() const { return m_narrowing; }
    // The width of a text in the labels' font as drawn unnarrowed (0
    // without the font).
    static float TextWidth(const char* text);
    // Restricted to a width its text is wider than, the label narrows its
    // glyphs to fit, down to floor of their width, and cuts only what does
    // not fit even so (1, the default: it only cuts).
    void SetNarrowsToFit(float floor);
    // The colour Render uses now.
    EkColorInt CurrentColor() const;

protected:
    // The typewriter font, fetched on first use.
    GtFont* Font();
    // What every row's drawing begins with: in a list the selection bar (and
    // nothing at all while hidden there), then the font; null when there is
    // nothing to draw with.
    GtFont* BeginRender(GtScreen* screen);
    // The longest front part of text no wider than width.
    std::string FittingFront(const std::string& text, float width);
    // Frees the text (GadTextEdit keeps its own).
    void ClearText();

    EkColorInt m_colour;
    float m_restrictedWidth = 0.0f;
    float m_narrowing = 1.0f;
    float m_narrowFloor = 1.0f;
    bool m_hasText = false;
    bool m_marksCut = false;
    std::string m_shown;
    std::string m_text;
    GtFont* m_font = nullptr;
    EkColorInt m_activeColour;
    EkColorInt m_inactiveColour;
    // The colour window, checked by its handle so that a window deleted
    // first is never read.
    VoWindow* m_colourWindow = nullptr;
    unsigned m_colourHandle = 0;

private:
    void Construct(const char* text);
};
