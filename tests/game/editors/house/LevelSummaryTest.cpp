// The load dialog's description of a level: the world its HOUS names, read
// only from the worlds' folder, its NAME bounded, and the objects counted.
#include "editors/house/level/LevelSummary.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void AddText(VoChunkContainer& file, const char* id, const std::string& text)
{
    // The length passed counts the terminator, so "Demo house" is stored as 11 bytes and an empty
    // text still makes a chunk of one byte.
    file.AddChunk(text.c_str(), int(text.size() + 1), VoChunk::MakeID(id));
}

TEST(LevelSummary, TheWorldsNameOrUnknown)
{
    // Longer than the name may be: the last case expects only the first 63 of these 100 characters
    // back.
    const std::string hundred(100, 'w');
    const struct {
        const char* what;
        const char* house; // null: no HOUS
        bool worldReadable;
        const char* worldName; // null: no NAME
        std::string world;
        // Whether the reader must be called: a refused path never gets that far, while a missing
        // world is asked for and then fails.
        bool asked;
    } cases[] = {
        {"a named world", "Game\\Worlds\\Dogfights\\df_1.world", true, "Demo house", "Demo house", true},
        {"no house", nullptr, true, "Demo house", "Unknown", false},
        {"a house outside the worlds", "..\\Game\\Worlds\\x.world", true, "Demo house", "Unknown", false},
        {"an absolute house", "/Game/Worlds/x.world", true, "Demo house", "Unknown", false},
        {"another folder", "Game\\Missions\\x.world", true, "Demo house", "Unknown", false},
        {"a missing world", "Game\\Worlds\\gone.world", false, nullptr, "Unknown", true},
        {"a world without NAME", "Game\\Worlds\\x.world", true, nullptr, "Unknown", true},
        {"an empty NAME", "Game\\Worlds\\x.world", true, "", "Unknown", true},
        {"control characters", "Game\\Worlds\\x.world", true, "a\nb\tc", "a b c", true},
        {"a long NAME", "Game\\Worlds\\x.world", true, hundred.c_str(), std::string(63, 'w'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VoChunkContainer level;
        level.SetID(VoChunk::MakeID("FHOU"));
        if (c.house)
            AddText(level, "HOUS", c.house);
        // The expected count of 3 is the two OBJE and the one MODL; neither IAOB nor HOUS adds to
        // it.
        for (const char* id : {"OBJE", "MODL", "OBJE", "IAOB"})
            level.AddChunk("x", 1, VoChunk::MakeID(id));
        bool asked = false;
        const LevelSummary s = LevelSummary::Of(level, [&](const std::string& path, VoChunkContainer& world) {
            asked = true;
            // The path arrives as HOUS spells it, with its backslashes.
            EXPECT_EQ(path, c.house);
            // The attempt is already noted in asked, so this case differs from a path that was
            // refused unread.
            if (!c.worldReadable)
                return false;
            world.SetID(VoChunk::MakeID("WRLD"));
            if (c.worldName)
                AddText(world, "NAME", c.worldName);
            return true;
        });
        EXPECT_EQ(s.world, c.world);
        EXPECT_EQ(s.objects, 3);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(LevelSummary, AFileThatCannotBeReadIsUnknownWithoutObjects)
{
    // A failed read still gives a summary that can be shown, not an error to handle.
    const LevelSummary s = LevelSummary::OfFile("no/such/level.level");
    EXPECT_EQ(s.world, "Unknown");
    EXPECT_EQ(s.objects, 0);
}

} // namespace
