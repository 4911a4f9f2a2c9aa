/*
 * Weighs the blind's two flags into a checksum: both 0 give 13 + 17 = 30.
 */
#include "editors/house/InteractiveBlind.h"

int32_t InteractiveBlind::Checksum() const { return int32_t(13u * uint32_t(open + 1) + 17u * uint32_t(locked + 1)); }
