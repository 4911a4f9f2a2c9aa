#pragma once
#include "voengine/gui/GadText.h"

#include <string>

// A file list row: a text that remembers the file it stands for.
class GadFileEntry : public GadText {
public:
    GadFileEntry(const char* filename, const char* text, GadListbox* listbox);

    // Appended after the operations of GadText; null when none was given.
    virtual const char* GetFilename();
    // Sends event 7 with the entry.
    void Select() override;

private:
    std::string m_filename;
    bool m_hasFilename = false;
};
