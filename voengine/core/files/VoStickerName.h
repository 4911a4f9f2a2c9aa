#pragma once

// The names a sticker may have wherever it travels: the paint room saves
// stickers under them, the multiplayer set-up sets them as console
// variables, and every peer turns them into "User\Save\Stickers\<name>.tga".
// Only what the paint room writes (letters, digits, and blanks saved as
// underscores) within the length a vehicle's record carries is accepted.
class VoStickerName {
public:
    static constexpr int kMaxLength = 31;
    // The players' own stickers.
    static constexpr const char* kFolder = "User\\Save\\Stickers";
    // Where a host finds the stickers its peers uploaded: the host keeps
    // uploads below "cache\upload\", and the file access looks in "cache\"
    // first, so this names that folder (and nothing on a peer that hosts
    // no game).
    static constexpr const char* kUploadedFolder = "upload\\User\\Save\\Stickers";

    // ASCII letters, digits and "_", 1 to kMaxLength characters.
    static bool IsValid(const char* name);
};
