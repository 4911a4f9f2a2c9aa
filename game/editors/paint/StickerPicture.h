#pragma once
#include "ek/render/image/GtTga.h"

// A TGA picture read from outside the game's data (a player's sticker, a
// picture received from a peer): its header is read first, and a picture
// larger than allowed is refused before any pixel of it is made.
class StickerPicture : public GtTga {
public:
    // False, with one log line, for a file that is not there, not a TGA the
    // engine reads, or wider or higher than maxSide.
    bool LoadBounded(const char* path, int maxSide);
    // Gives a picture without alpha full alpha, as ARGB8888.
    bool MakeOpaqueArgb();
};
