#pragma once
#include "GameCommandIds.h"

// The game program's 53 console commands in the order they are registered,
// with the flag that keeps a command out of the console's Tab completion.
struct GameCommandEntry {
    const char* name;
    GAMECOMMAND id;
    bool hidden;
};

class GameCommandTable {
public:
    static constexpr int kCount = 53;
    static const GameCommandEntry& At(int index);
    // The command's name; null for an id that is not a command.
    static const char* NameOf(unsigned id);
};
