#pragma once
#include <string>

// What the screens need of the framework: language texts, console lines
// that set a variable to a name taken from a file or a list, the type name
// in a file path, and whole text files of a bounded size.
class GuiScreenText {
public:
    // The longest text file shown; a longer one is cut, with a console line.
    static constexpr long kMaxTextBytes = 64 * 1024;

    // Entry n of the framework's language table ("---------" when missing).
    static const char* Get(int n);
    // Runs "sets <variable> <value>" with the value quoted, so that it stays
    // one argument. A value holding a quote or a control character is
    // refused (with a console line) and nothing runs.
    static bool RunSets(const char* variable, const char* value);
    // The file name without folder and extension.
    static std::string TypeName(const char* path);
    // The whole of a text file through the framework's package chain; false
    // when it does not open.
    static bool ReadText(const char* path, std::string* text);
};
