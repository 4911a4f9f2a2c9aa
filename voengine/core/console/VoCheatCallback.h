#pragma once

// The owner of cheat words: called with the id of a word that was typed.
class VoCheatCallback {
public:
    virtual ~VoCheatCallback() = default;
    // The matcher ignores the result.
    virtual bool CheatCode(unsigned id);
};
