#pragma once

class NfDependency;
class NfMain;
class NfTypeHost;

// The data files a type or mission needs. Verifying looks for each through
// the package-aware file access (cache, disk, packages) and fetches missing
// or wrong ones from the host; a complete success is remembered until the
// next file is added.
class NfDependencyHeap {
public:
    // The host fetches missing files; null: nothing is fetched and files
    // are read from the disk alone.
    explicit NfDependencyHeap(NfTypeHost* host);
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
    NfMain* GetMain() const;

private:
    friend class NfDependency;

    bool m_verified = false;
    NfTypeHost* m_host;
    NfDependency* m_first = nullptr;
    NfDependency* m_last = nullptr;
};
