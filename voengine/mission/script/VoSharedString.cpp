/*
 * Makes reference-counted strings that start with one reference and delete themselves when the
 * count reaches zero.
 */
#include "voengine/mission/script/VoSharedString.h"

#include "voengine/mission/script/VoHandleTable.h"

#include <cstring>
#include <new>

VoSharedString* VoSharedString::Create(const char* text)
{
    return Create(text, text ? strlen(text) : 0);
}

VoSharedString* VoSharedString::Create(const char* text, size_t length)
{
    // Covers both allocations, the object and its copy of the text.
    try {
        return new VoSharedString(text ? text : "", text ? length : 0, text != nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

VoSharedString::VoSharedString(const char* text, size_t length, bool hasText)
    : m_references(1), m_text(text, length), m_hasText(hasText), m_table(nullptr), m_handle(0)
{
}

VoSharedString::~VoSharedString()
{
    // Delists the handle before the memory goes, so no lookup finds a dead string.
    if (m_table)
        m_table->Remove(m_handle);
}

void VoSharedString::Release()
{
    if (--m_references <= 0)
        delete this;
}
