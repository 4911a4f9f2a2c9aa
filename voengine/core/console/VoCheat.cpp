/*
 * Matches typed letters against a sorted, doubly linked list of words. Input stores each letter at
 * two places 32 bytes apart, so that the latest 32 letters form one contiguous C string, then
 * searches that string for each word and executes those found. AddCheat and RemoveCheat maintain
 * the list, whose nodes belong to this object and are deleted with it.
 */
#include "voengine/core/console/VoCheat.h"

#include "voengine/core/console/NfText.h"
#include "voengine/core/console/VoCheatCode.h"

#include <cstring>


VoCheat::VoCheat()
{
    // The first copy starts as 0xFF, not zero: a zero would end the window before the first typed
    // letters, and 0xFF matches no letter.
    std::memset(m_history, 0, sizeof m_history);
    std::memset(m_history, 0xFF, kHistory);
}

VoCheat::~VoCheat()
{
    while (m_first) {
        VoCheatCode* next = m_first->m_next;
        delete m_first;
        m_first = next;
    }
}

bool VoCheat::AddCheat(const char* word, VoCheatCallback* callback, unsigned id)
{
    if (!word)
        return false;
    // Ends as the last word that sorts before the new one; null puts the new word at the head.
    // With "ant" and "cat" listed, "Bee" goes after "ant".
    VoCheatCode* after = nullptr;
    for (VoCheatCode* c = m_first; c; c = c->m_next) {
        const int order = nftext::CompareNoCase(c->m_word, word);
        if (order == 0)
            return false;
        if (order < 0)
            after = c;
    }
    VoCheatCode* code = new VoCheatCode(this, word, callback, id);
    code->m_prev = after;
    code->m_next = after ? after->m_next : m_first;
    if (code->m_next)
        code->m_next->m_prev = code;
    if (after)
        after->m_next = code;
    else
        m_first = code;
    return true;
}

bool VoCheat::RemoveCheat(const char* word)
{
    if (!word)
        return false;
    for (VoCheatCode* c = m_first; c; c = c->m_next) {
        // Case counts here, although AddCheat ignores it: "bee" does not remove "Bee".
        if (std::strcmp(c->m_word, word) != 0)
            continue;
        if (c->m_prev)
            c->m_prev->m_next = c->m_next;
        else
            m_first = c->m_next;
        if (c->m_next)
            c->m_next->m_prev = c->m_prev;
        delete c;
        return true;
    }
    return false;
}

bool VoCheat::Input(int character)
{
    const signed char c = static_cast<signed char>(character);
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        return false;
    const int p = m_position;
    m_history[p] = static_cast<unsigned char>(c);
    m_history[p + kHistory] = static_cast<unsigned char>(c);
    // Ends the window right after the new letter; at p = 31 this is byte 64, still inside the
    // array.
    m_history[p + kHistory + 1] = 0;
    ++m_position;

    // The last 32 letters, oldest first, end with the one just typed.
    char* window = reinterpret_cast<char*>(m_history + m_position);
    for (VoCheatCode *code = m_first, *next; code; code = next) {
        // Read before Execute, so a callback may remove its own word without breaking the walk.
        next = code->m_next;
        const char* found = std::strstr(window, code->m_word);
        // An empty word is found in any window, so it is kept from firing.
        if (!found || !*code->m_word)
            continue;
        // Spend the match by its first letter, in both copies of the ring
        // where the window shows it, so these letters never fire again.
        const size_t at = size_t(reinterpret_cast<const unsigned char*>(found) - m_history);
        m_history[at] = 0xFF;
        // A match at 40 also clears 8, which the window shows on the next lap. At 32 there is no
        // need: windows start at 1 or later, so byte 0 is never searched.
        if (at > kHistory)
            m_history[at - kHistory] = 0xFF;
        code->Execute();
    }
    // Wraps only after the search, which needs position 32 to see the second copy.
    if (m_position == kHistory)
        m_position = 0;
    return true;
}
