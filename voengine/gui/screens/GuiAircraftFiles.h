#pragma once
#include <string>

class GadFileListbox;
class VoChunkContainer;

// The aircraft catalogue: one chunk file "<type>.object" per aircraft type
// in "game\objects\aircrafts", holding its display name ("NAME"), model
// scene ("EKFF") and texture folder ("TEXU").
class GuiAircraftFiles {
public:
    static constexpr const char* kFolder = "game\\objects\\aircrafts";

    // "<type>.object"; empty for no type, or a name that could stand for
    // other files (wildcards) or leave the folder.
    static std::string FileName(const char* typeName);
    // Adds the type's file to list by its display name, if it exists and
    // has one; the list's selection made by adding it is the caller's to
    // ignore.
    static void List(GadFileListbox* list, const char* typeName);
    // The text of the first chunk of that id; false (text untouched) when
    // there is none.
    static bool ReadText(VoChunkContainer& file, const char* id, std::string* text);
};
