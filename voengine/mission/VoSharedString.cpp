/*
 * Creates and ends script strings: the count starts at one for the creator, and the Release that
 * takes it to zero deletes the object.
 */
#include "voengine/mission/VoSharedString.h"

#include <new>

VoSharedString* VoSharedString::Create(const char* text)
{
    return new (std::nothrow) VoSharedString(text);
}

VoSharedString::VoSharedString(const char* text) : m_references(1), m_text(text ? text : ""), m_hasText(text != nullptr)
{
}

VoSharedString::~VoSharedString() = default;

void VoSharedString::Release()
{
    if (--m_references <= 0)
        delete this;
}
