#pragma once

class NfDependencyHeap;

// One data file a type or mission needs, with the size it must have (0: any
// non-empty file). Linked into exactly one dependency heap, in the order of
// addition.
class NfDependency {
public:
    static constexpr int kMaxPath = 255;

    // Appends the file to heap's list, which then has to be verified again.
    // A path longer than kMaxPath characters is cut to that length.
    NfDependency(NfDependencyHeap* heap, const char* path, int size);
    ~NfDependency();
    NfDependency(const NfDependency&) = delete;
    NfDependency& operator=(const NfDependency&) = delete;

    const char* GetPath() const { return m_path; }
    int GetSize() const { return m_size; }
    NfDependency* GetNext() const { return m_next; }
    NfDependencyHeap* GetHeap() const { return m_heap; }

private:
    friend class NfDependencyHeap;

    char m_path[kMaxPath + 1];
    int m_size;
    NfDependency* m_next = nullptr;
    NfDependency* m_prev = nullptr;
    NfDependencyHeap* m_heap;
};
