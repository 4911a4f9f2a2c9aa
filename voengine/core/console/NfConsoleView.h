#pragma once
#include <cstdio>
#include <memory>
#include <string>

class GtFont;
class GtScreen;
class GtTextureBank;
class GtTextureGroup;
class GtTextureReference;
class NfConsole;

// The console as the user sees it: the history that everything printed
// lands in, the line being typed (with Tab completion of command words),
// and the translucent band that slides down over the game, or the text
// mirror on a terminal where no band is drawn. A finished typed line is
// handed to the interpreter that owns the view; everything else stays here.
class NfConsoleView {
public:
    static constexpr int kHistoryLines = 255;
    static constexpr int kLineSize = 1024; // at most 1023 characters

    // Lines typed with Enter and Tab completion go to console.
    explicit NfConsoleView(NfConsole& console);
    ~NfConsoleView();
    NfConsoleView(const NfConsoleView&) = delete;
    NfConsoleView& operator=(const NfConsoleView&) = delete;

    // Loads the font (fontFile, a full path, with its pages in
    // "Graphics\Fonts") and an optional background picture; starts hidden
    // and fully up.
    bool Open(GtTextureBank* bank, const char* fontFile, const char* backgroundTexture);
    // Drops the font and picture and forgets the mirror; the history stays.
    void Close();
    bool ChangeFont(const char* path);
    // Every finished line printed from now on goes to terminal as well.
    void OpenMirror(std::FILE* terminal);
    bool HasMirror() const { return m_mirror != nullptr; }

    // Printed text: into the history (line feed, carriage return and
    // backspace edit it), then to the mirror.
    void Print(const char* text);
    // Typed characters: editing, Tab completion, Escape, Enter.
    void Type(const char* text);

    bool IsShown() const { return m_shown; }
    void Show(float heightFraction);
    // Slides up from where it is.
    void SlideUp() { m_shown = false; }
    // Gone at once when the screen is known, else slides up.
    void Hide(const GtScreen* screen);
    void Render(GtScreen* screen);

    // Line 0 is the oldest, kHistoryLines - 1 the open line.
    const char* GetHistoryLine(int n) const;
    const char* GetInputLine() const { return m_input; }
    const char* GetSuggestion() const { return m_suggestionPending ? m_suggestion.c_str() : nullptr; }
    float GetSlideOffset() const { return m_offset; }
    int GetLineHeight() const { return m_lineHeight; }
    // Set by printing and typing, cleared by the next drawn frame.
    bool NeedsRedraw() const { return m_redraw; }

private:
    void CompleteTab();
    void TakeSuggestion();
    void ClearSuggestion();
    void Submit();
    void MirrorText(const char* text);
    void FlushMirror();

    NfConsole& m_console;
    // History lines, moved by pointer as lines scroll; all in m_text.
    std::unique_ptr<char[]> m_text;
    char* m_history[kHistoryLines] = {};
    char m_input[kLineSize] = {};
    bool m_suggestionPending = false;
    std::string m_suggestion; // the rest of a command word and a blank

    std::unique_ptr<GtFont> m_font;
    std::unique_ptr<GtTextureGroup> m_backgroundGroup;
    GtTextureReference* m_background = nullptr; // owned by its group
    int m_lineHeight = 0;
    float m_height = 0.75f; // part of the screen height when shown
    bool m_shown = false;
    float m_offset = 0.0f;  // 0 fully down, the band's height fully up
    float m_blink = 0.0f;
    bool m_redraw = false;

    std::FILE* m_mirror = nullptr; // borrowed
    std::string m_mirrorLine;      // the open line, written once it ends
};
