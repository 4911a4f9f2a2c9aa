/*
 * Keeps a private copy of a cheat word, so the caller's text may go away, and passes the id to the
 * callback when executed.
 */
#include "voengine/core/console/VoCheatCode.h"

#include "voengine/core/console/VoCheatCallback.h"

#include <cstring>

VoCheatCode::VoCheatCode(VoCheat* owner, const char* word, VoCheatCallback* callback, unsigned id)
    : m_owner(owner), m_callback(callback), m_id(id)
{
    // The word must not be null; AddCheat has already refused that.
    const size_t n = std::strlen(word) + 1;
    m_word = new char[n];
    std::memcpy(m_word, word, n);
}

VoCheatCode::~VoCheatCode() { delete[] m_word; }

void VoCheatCode::Execute()
{
    if (m_callback)
        m_callback->CheatCode(m_id);
}
