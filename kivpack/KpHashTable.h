#pragma once
#include "kivpack/KpHashEntry.h"

// An array of entries sorted by ascending hash (unsigned), searched by name.
// Either a view over records owned elsewhere or an owned array.
class KpHashTable {
public:
    // A view over count sorted records; the table does not own them.
    KpHashTable(KpHashEntry* entries, int capacity, int count);
    // Room for capacity zeroed records, none in use; owned.
    explicit KpHashTable(int capacity);
    ~KpHashTable();
    KpHashTable(const KpHashTable&) = delete;
    KpHashTable& operator=(const KpHashTable&) = delete;

    // Hashes the entry's name into its hash field and inserts a copy after
    // any records of equal hash. False for a null entry or a full table.
    bool Add(KpHashEntry* entry);
    // The record whose name equals name ignoring case, or null.
    KpHashEntry* Lookup(const char* name);
    // No range check.
    KpHashEntry* GetEntry(int index);
    int GetSize();  // capacity
    int GetAdded(); // records in use
    // count += n, at most capacity.
    void Reserve(int n);

private:
    KpHashEntry* m_entries;
    int m_capacity;
    int m_count;
    bool m_owns;
};
