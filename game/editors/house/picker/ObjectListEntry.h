#pragma once
#include "voengine/gui/GadText.h"

class ObjectCatalogEntry;

// A row of the object picker's list: the object's display name, and the
// catalogue entry it stands for (borrowed from the catalogue, which
// outlives the picker).
class ObjectListEntry : public GadText {
public:
    ObjectListEntry(GadListbox* listbox, ObjectCatalogEntry* entry);

    ObjectCatalogEntry* GetCatalogEntry() const { return m_entry; }

private:
    ObjectCatalogEntry* m_entry;
};
