/*
 * A list row labelled with its catalogue entry's display name, blank without an entry.
 */
#include "editors/house/ObjectListEntry.h"

#include "editors/house/ObjectCatalogEntry.h"

ObjectListEntry::ObjectListEntry(GadListbox* listbox, ObjectCatalogEntry* entry)
    : GadText(entry ? entry->GetDisplayName().c_str() : "", listbox), m_entry(entry)
{
}
