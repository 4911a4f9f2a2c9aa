#pragma once
#include "voengine/gui/GadListbox.h"

#include <string>

// A read-only text of several lines: a list box whose entries are the
// lines, split at line ends and word-wrapped to the box's width. It takes
// the focus only with a vertical scroll bar to move.
class GadTextbox : public GadListbox {
public:
    GadTextbox(const char* text, float x, float y, float w, float h, unsigned parentHandle,
               VoWindowCallback* callback);

    bool ReqActivate() override;

    // Replaces the lines and selects the first.
    void SetText(const char* text);
    // Adds the lines of text before those already there.
    void AppendText(const char* text);

private:
    // One line of the text (without its line end) as one or more entries.
    void AddLine(const std::string& line);
    void AddEntry(const std::string& line);
};
