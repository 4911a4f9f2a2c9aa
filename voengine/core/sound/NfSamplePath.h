#pragma once

class NfSampleBank;

// One folder a sample bank looks in, in the order the folders were added.
class NfSamplePath {
public:
    NfSamplePath* GetNext() const { return m_next; }
    const char* GetText() const { return m_text; }

    NfSamplePath(const NfSamplePath&) = delete;
    NfSamplePath& operator=(const NfSamplePath&) = delete;

protected:
    friend class NfSampleBank;
    // Appends itself to the bank's list with a copy of the text.
    NfSamplePath(NfSampleBank* bank, const char* text);
    // Leaves the list and frees the text.
    ~NfSamplePath();

    NfSamplePath* m_next = nullptr;
    NfSamplePath* m_prev = nullptr;
    NfSampleBank* m_bank = nullptr;
    char* m_text = nullptr;
};
