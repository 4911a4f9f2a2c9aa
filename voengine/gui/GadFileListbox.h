#pragma once
#include "voengine/gui/GadListbox.h"

#include <cstdint>
#include <string>

class GadFileEntry;

// The files of a directory that match a pattern, from disk and packages,
// shown by name (optionally without extension, underscores as blanks) or
// by a text chunk inside each file.
class GadFileListbox : public GadListbox {
public:
    GadFileListbox(float x, float y, float w, float h, VoWindowCallback* callback, unsigned parentHandle);

    // Adds an entry per matching file; the number added. Names that could
    // not be handed on safely (quotes, path or command separators, control
    // characters) are left out, with one console line per listing.
    int ListFiles(const char* dir, const char* pattern, uint32_t chunkId, bool keepExtension,
                  bool underscoresAsBlanks, bool clear);
    // Null selects the first entry. False (selection unchanged) when none
    // matches.
    bool SelectFile(const char* filename);
    bool SelectFileByText(const char* text);

    // Whether a file name may be listed (and so later reach a command line).
    static bool IsSafeFilename(const char* name);

private:
    // Selects the first file entry whose `field` is `key`, case ignored.
    bool SelectWhere(const char* key, const char* (GadFileEntry::*field)());

    bool m_keepExtension = true;
    bool m_underscoresAsBlanks = false;
    std::string m_pattern;
    std::string m_dir;
};
