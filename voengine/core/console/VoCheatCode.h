#pragma once

class VoCheat;
class VoCheatCallback;

// One registered cheat word; made and deleted by VoCheat only.
class VoCheatCode {
public:
    VoCheatCode(const VoCheatCode&) = delete;
    VoCheatCode& operator=(const VoCheatCode&) = delete;

    const char* GetWord() const { return m_word; }
    unsigned GetID() const { return m_id; }
    VoCheatCode* GetNext() const { return m_next; }
    // Calls the callback with the id, when there is a callback.
    void Execute();

private:
    friend class VoCheat;

    VoCheatCode(VoCheat* owner, const char* word, VoCheatCallback* callback, unsigned id);
    ~VoCheatCode();

    VoCheat* m_owner;
    VoCheatCode* m_prev = nullptr;
    VoCheatCode* m_next = nullptr;
    VoCheatCallback* m_callback;
    unsigned m_id;
    char* m_word;
};
