/*
 * Resets the counters by assigning a default-constructed object, whose initialisers are zero.
 */
#include "ek/render/device/GtStatistics.h"

void GtStatistics::Clear()
{
    *this = GtStatistics();
}
