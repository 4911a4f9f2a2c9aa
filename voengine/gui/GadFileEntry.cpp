/*
 * Ties a list row to a file name, keeps a missing name apart from an empty one, and reports itself
 * when selected.
 */
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/VoWindowEvent.h"

GadFileEntry::GadFileEntry(const char* filename, const char* text, GadListbox* listbox)
    : GadText(text, listbox), m_filename(filename ? filename : ""), m_hasFilename(filename != nullptr)
{
}

const char* GadFileEntry::GetFilename() { return m_hasFilename ? m_filename.c_str() : nullptr; }

void GadFileEntry::Select() { SendWindowEvent(VOWINDOWEVENT_FILE, this); }
