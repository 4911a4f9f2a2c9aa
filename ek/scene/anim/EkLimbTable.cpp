/*
 * Checks that a null hangs below its owner, then replaces the table with a copy one entry longer.
 */
#include "ek/scene/anim/EkLimbTable.h"

#include "ek/scene/nodes/EkNull.h"

#include <cstddef>

int EkAppendLimb(EkSrtNode* owner, EkNull* null, EkNull**& table, int& count)
{
    if (!null)
        return 0;
    EkSrtNode* n = null->parent;
    while (n && n != owner)
        n = n->parent;
    if (!n)
        return 0;
    EkNull** grown = new EkNull*[static_cast<size_t>(count) + 1];
    for (int i = 0; i < count; ++i)
        grown[i] = table[i];
    grown[count] = null;
    delete[] table;
    table = grown;
    ++count;
    // Set after the increment, so the index is 1-based: table[0] holds limb 1.
    null->limb = count;
    return count;
}
