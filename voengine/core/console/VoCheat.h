#pragma once

class VoCheatCallback;
class VoCheatCode;

// Recognises secret words in a stream of typed characters: it keeps the
// last 32 letters and, whenever they end with a registered word (same letter
// case), calls the word's owner with its id. The letters of a match are
// spent: they never fire again.
class VoCheat {
public:
    static constexpr int kHistory = 32;

    VoCheat();
    ~VoCheat();
    VoCheat(const VoCheat&) = delete;
    VoCheat& operator=(const VoCheat&) = delete;

    // False when a word equal to it ignoring case is registered already.
    bool AddCheat(const char* word, VoCheatCallback* callback, unsigned id);
    // Deletes the first word equal to it with the same case; false if none.
    bool RemoveCheat(const char* word);
    // Feeds one typed character; false (and nothing remembered) for
    // anything but the letters a-z and A-Z.
    bool Input(int character);

    VoCheatCode* GetFirstCheat() const { return m_first; }

private:
    VoCheatCode* m_first = nullptr;
    // Two copies of a ring of 32 letters, so the last 32 letters always lie
    // side by side, and room for a terminating zero after the second.
    unsigned char m_history[68];
    int m_position = 0;
};
