/*
 * Maps handles to counted strings for script cells. New strings go through Add, which links string
 * and table both ways; lookups by handle then adjust the count, and a dying string removes its own
 * entry.
 */
#include "voengine/mission/script/VoStringTable.h"

#include "voengine/mission/script/VoSharedString.h"

#include <cstring>

VoStringTable::~VoStringTable()
{
    m_table.ForEach([](VoSharedString* s) {
        // A string that outlives the table would otherwise call into it from its destructor.
        s->m_table = nullptr;
        s->m_handle = 0;
    });
}

uint32_t VoStringTable::New(const char* text)
{
    return Add(VoSharedString::Create(text));
}

uint32_t VoStringTable::New(const char* text, size_t length)
{
    return Add(VoSharedString::Create(text, length));
}

uint32_t VoStringTable::Add(VoSharedString* string)
{
    if (!string)
        return 0;
    // The reference count stays unchanged here.
    if (string->m_table == &m_table)
        return string->m_handle;
    if (string->m_table) {
        // Listed by another database: its handles mean nothing here.
        string->Release();
        return 0;
    }
    const uint32_t handle = m_table.Add(string);
    if (!handle) {
        string->Release();
        return 0;
    }
    // Set only after listing succeeded, so the release above deletes a string that has no table to
    // leave.
    string->m_table = &m_table;
    string->m_handle = handle;
    return handle;
}

const char* VoStringTable::GetText(uint32_t handle) const
{
    const VoSharedString* s = m_table.Get(handle);
    return s ? s->GetText() : "";
}

void VoStringTable::Retain(uint32_t handle) const
{
    if (VoSharedString* s = m_table.Get(handle))
        s->Retain();
}

void VoStringTable::Release(uint32_t handle) const
{
    if (VoSharedString* s = m_table.Get(handle))
        s->Release();
}
