/*
 * Resets the statistics by assigning a freshly constructed object, so the members return to their
 * initial values.
 */
#include "ek/render/GtStatistics.h"

void GtStatistics::Clear()
{
    *this = GtStatistics();
}
