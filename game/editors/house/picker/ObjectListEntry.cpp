/*
 * Makes a list row from a catalogue entry; a null entry gives an empty text.
 */
#include "editors/house/picker/ObjectListEntry.h"

#include "editors/house/objects/ObjectCatalogEntry.h"

ObjectListEntry::ObjectListEntry(GadListbox* listbox, ObjectCatalogEntry* entry)
    : GadText(entry ? entry->GetDisplayName().c_str() : "", listbox), m_entry(entry)
{
}
