// Sticker names travel to every peer and become file names there: the one
// check that the set-up screens and the vehicles share.
#include "voengine/core/files/VoStickerName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string name;
    bool valid;
};

TEST(StickerName, AcceptsWhatThePaintRoomWritesUpToTheRecordLength)
{
    const Case cases[] = {
        {"a", true},
        {"my_plane", true},
        {"Skull2", true},
        {"___", true},
        {std::string(31, 'x'), true},
        {std::string(32, 'x'), false},
        {"", false},
        {"my plane", false},       // blanks are saved as underscores
        {"ace-1", false},          // not a character the paint room writes
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"a\"; quit", false},
        {"a;b", false},
        {"tab\there", false},
        {"line\n", false},
        {"\xe5sa", false},         // Latin-1 letters are not portable file names
        {"dot.tga", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoStickerName::IsValid(c.name.c_str()), c.valid) << '"' << c.name << '"';
    EXPECT_FALSE(VoStickerName::IsValid(nullptr));
}

} // namespace
