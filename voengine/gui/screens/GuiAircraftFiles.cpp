/*
 * Turns an aircraft type name into the name of its catalogue file, offers that file to a list box
 * and reads text chunks from such files. FileName is the gate: whatever it rejects comes back as
 * an empty string, and List then adds nothing.
 */
#include "voengine/gui/screens/GuiAircraftFiles.h"

#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/gui/GadFileListbox.h"

#include <cstring>

std::string GuiAircraftFiles::FileName(const char* typeName)
{
    if (!typeName || !*typeName || std::strpbrk(typeName, "*?") || !GadFileListbox::IsSafeFilename(typeName))
        return std::string();
    return std::string(typeName) + ".object";
}

void GuiAircraftFiles::List(GadFileListbox* list, const char* typeName)
{
    const std::string pattern = FileName(typeName);
    if (!list || pattern.empty())
        return;
    list->ListFiles(kFolder, pattern.c_str(), uint32_t(VoChunk::MakeID("NAME")), false, true, false);
}

bool GuiAircraftFiles::ReadText(VoChunkContainer& file, const char* id, std::string* text)
{
    VoChunk* chunk = file.GetChunkByID(VoChunk::MakeID(id));
    if (!chunk)
        return false;
    const char* value = chunk->ReadString();
    // A chunk that is present but yields no string gives an empty text and still true.
    text->assign(value ? value : "");
    return true;
}
