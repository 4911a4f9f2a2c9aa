#include "voengine/mission/NfLocation.h"

NfLocation::NfLocation(NfMissionList** list, const char* name, EkPosition position)
    : NfMissionList(list), m_name(name), m_position(position)
{
}

NfLocation::~NfLocation() = default;

NfLocation* NfLocation::Find(NfLocation* head, const char* name)
{
    if (!name)
        return nullptr;
    // The hash first, as names are compared throughout the engine; the text
    // decides.
    const EkString wanted(name);
    const int hash = int(wanted);
    for (NfLocation* l = head; l; l = l->GetNext())
        if (int(l->m_name) == hash && l->m_name == wanted)
            return l;
    return nullptr;
}
