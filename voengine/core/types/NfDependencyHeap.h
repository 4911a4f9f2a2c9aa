#pragma once

class NfDependency;
class NfMain;

// The data files a type or mission needs. Verifying looks for each through
// the package-aware file access (cache, disk, packages) and fetches missing
// or wrong ones from the host; a complete success is remembered until the
// next file is added.
class NfDependencyHeap {
public:
    explicit NfDependencyHeap(NfMain* main);
    // Deletes every dependency still in the list.
    ~NfDependencyHeap();
    NfDependencyHeap(const NfDependencyHeap&) = delete;
    NfDependencyHeap& operator=(const NfDependencyHeap&) = delete;

    // True when every file is there with its size (or was fetched). Each
    // file that is not is reported on the console, after a first line
    // "Dependency failure:"; a failed check runs again next time.
    bool VerifyFiles();
    bool IsVerified() const { return m_verified; }

    NfDependency* GetFirst() const { return m_first; }
    NfMain* GetMain() const { return m_main; }

private:
    friend class NfDependency;

    bool m_verified = false;
    NfMain* m_main;
    NfDependency* m_first = nullptr;
    NfDependency* m_last = nullptr;
};
