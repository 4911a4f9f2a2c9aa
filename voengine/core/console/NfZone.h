#pragma once

// The language text table: texts by number, loaded from a ".loc" file
// (lines of an index and a quoted text). Every text shown to the player
// that is not built into the code is looked up here; a missing one reads
// "---------".
class NfZone {
public:
    // Indexes at or above this are refused: no table is that large, and a
    // file cannot make the table allocate more.
    static constexpr unsigned kMaxEntries = 65536;
    // The longest line a language file may hold.
    static constexpr int kMaxLine = 4095;

    NfZone() = default;
    ~NfZone() { Free(); }
    NfZone(const NfZone&) = delete;
    NfZone& operator=(const NfZone&) = delete;

    // No entries (as constructed); what a loaded table held is released.
    void Clear();
    // Free, then n empty entries.
    void Alloc(unsigned n);
    void Free();
    // Replaces the table with the file's texts (through the package chain);
    // null only empties it. Problems are reported per line and never stop
    // the load; false only when the file cannot be opened.
    bool Load(const char* path);

    unsigned GetCount() const { return m_count; }
    // Entry n, or "---------" when n is not below the count (compared
    // unsigned) or the entry is missing or empty.
    const char* GetText(int n) const { return GetText(this, n); }
    // The same rule when there may be no table at all.
    static const char* GetText(const NfZone* zone, int n);

private:
    bool Set(unsigned index, const char* text, unsigned length);

    char** m_entries = nullptr;
    unsigned m_count = 0;
};
