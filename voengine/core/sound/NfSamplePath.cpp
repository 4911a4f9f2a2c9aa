/*
 * Keeps one search folder as a node that links and unlinks itself in its bank's list.
 */
#include "voengine/core/sound/NfSamplePath.h"

#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/console/NfText.h"

NfSamplePath::NfSamplePath(NfSampleBank* bank, const char* text) : m_bank(bank)
{
    m_text = nftext::CopyText(text);
    // Walks the links themselves, so an empty list needs no special case: m_prev then stays null.
    NfSamplePath** at = &bank->m_paths;
    while (*at) {
        m_prev = *at;
        at = &(*at)->m_next;
    }
    *at = this;
}

NfSamplePath::~NfSamplePath()
{
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_bank)
        m_bank->m_paths = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    delete[] m_text;
}
