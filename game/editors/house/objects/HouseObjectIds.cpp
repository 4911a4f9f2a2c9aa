/*
 * Turns an index into an id: 244 gives 0x01FF0E00, 245 gives 0x010B0E01.
 */
#include "editors/house/objects/HouseObjectIds.h"

uint32_t HouseObjectIds::IdOf(uint32_t k)
{
    if (k / kRound >= kRounds)
        return 0;
    return kFirst + (k % kRound) * kStep + kCommonLow + k / kRound;
}
