#pragma once
#include <string>
#include <vector>

// A binding as a key runs it: its text (in BindingText's normal form) and
// the steps its parts stand for, worked out once when the key is bound so
// that a key change runs them without reading the text again.
struct Binding {
    // The game command a state part's word names; 0 when it names none
    // (the word is another module's command, or none at all).
    using CommandOf = unsigned (*)(const char* word);

    struct Step {
        enum class KIND {
            Line,  // a whole console line, run on press only
            State, // "+word" or "-word": the word's command gets a state
        };
        KIND kind = KIND::Line;
        // The console line, or the state's command word.
        std::string text;
        // The state a press gives: 1 for "+", -1 for "-" (a release gives 0).
        int press = 0;
        // The game command a state part goes to directly; 0: it runs as the
        // console line "word state".
        unsigned command = 0;
    };

    // The steps of text in the order they run; a state part is resolved to
    // a game command only when it is a bare word (what the console would
    // read as that word alone).
    static Binding Make(const char* text, CommandOf commandOf);

    std::string text;
    std::vector<Step> steps;
};
