#pragma once
#include <string>
#include <vector>

class PaintCanvas;

// The player's sticker files: 64 x 64 32-bit TGA pictures in
// "User\Save\Stickers", named by the sticker name. Names are what every
// peer accepts (VoStickerName): letters, digits and underscores, typed with
// blanks that are saved as underscores.
class StickerFiles {
public:
    static constexpr const char* kFolder = "User\\Save\\Stickers";
    static constexpr const char* kPattern = "User\\Save\\Stickers\\*.tga";
    static constexpr const char* kResetName = "MySticker";

    enum class SAVE { Saved, NoName, BadName, Exists, Failed };

    // Whether the name field takes the character.
    static bool AcceptsChar(int c);
    // The name a typed text is saved under (blanks as underscores).
    static std::string SavedName(const std::string& typed);
    // "User\Save\Stickers\<name>.tga".
    static std::string PathOf(const std::string& name);
    // A file of the data (disk or packages, never the cache) of that path.
    static bool Exists(const std::string& path);

    // Writes the canvas under the typed name. The file is written whole
    // beside its place and then linked in under its name, which fails when
    // a file of that name appeared meanwhile: an existing sticker is never
    // replaced, and no half-written file is ever seen under a sticker name.
    static SAVE Save(PaintCanvas& canvas, const std::string& typed);

    // The sticker files' names (with ".tga"), as the folder lists them.
    static std::vector<std::string> List();
};
