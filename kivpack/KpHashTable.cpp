/*
 * Keeps entries in ascending hash order, so a lookup can binary search for a hash and then compare
 * names among the records that share it. Add preserves the order by insertion, while a view
 * depends on its caller supplying sorted records.
 */
#include "kivpack/KpHashTable.h"

#include "kivpack/KpHash.h"

#include <cstring>

KpHashTable::KpHashTable(KpHashEntry* entries, int capacity, int count)
    : m_entries(entries), m_capacity(capacity < 0 ? 0 : capacity),
      m_count(count < 0 ? 0 : (count > m_capacity ? m_capacity : count)), m_owns(false)
{
}

KpHashTable::KpHashTable(int capacity)
    : m_entries(nullptr), m_capacity(capacity < 0 ? 0 : capacity), m_count(0), m_owns(true)
{
    m_entries = new KpHashEntry[m_capacity > 0 ? m_capacity : 1]();
}

KpHashTable::~KpHashTable()
{
    if (m_owns)
        delete[] m_entries;
}

bool KpHashTable::Add(KpHashEntry* entry)
{
    if (!entry || m_count >= m_capacity)
        return false;
    // The hash is also written into the caller's entry. The stored copy keeps the name pointer, so
    // the text must outlive the table.
    entry->hash = KpHash(entry->name);
    int i = 0;
    while (i < m_count && m_entries[i].hash <= entry->hash)
        ++i;
    for (int k = m_count; k > i; --k)
        m_entries[k] = m_entries[k - 1];
    m_entries[i] = *entry;
    ++m_count;
    return true;
}

KpHashEntry* KpHashTable::Lookup(const char* name)
{
    if (m_count <= 0 || !m_entries)
        return nullptr;
    uint32_t hash = KpHash(name);
    // The first record whose hash is not below the searched one; from there
    // every record of that hash is compared, so none of them can be missed.
    int lo = 0, hi = m_count;
    // With hashes 3, 7, 7, 9 and 7 wanted, mid goes 2, 1, 0 and lo ends at 1, the first 7.
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (m_entries[mid].hash < hash)
            lo = mid + 1;
        else
            hi = mid;
    }
    const char* wanted = name ? name : "";
    for (int i = lo; i < m_count && m_entries[i].hash == hash; ++i) {
        const char* stored = m_entries[i].name ? m_entries[i].name : "";
        if (KpNameEqual(stored, wanted))
            return &m_entries[i];
    }
    return nullptr;
}

KpHashEntry* KpHashTable::GetEntry(int index) { return &m_entries[index]; }

int KpHashTable::GetSize() { return m_capacity; }

int KpHashTable::GetAdded() { return m_count; }

void KpHashTable::Reserve(int n)
{
    // Summed in 64 bits, so a large n cannot overflow before the clamp; a negative n lowers the
    // count, at least to 0.
    long long count = static_cast<long long>(m_count) + n;
    if (count > m_capacity)
        count = m_capacity;
    if (count < 0)
        count = 0;
    m_count = static_cast<int>(count);
}
