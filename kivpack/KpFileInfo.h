#pragma once
#include "platform/sys/FindFile.h"

class KpPackage;

// A wildcard listing over the disk and the package chain: disk matches
// first, then the package files not already found, then the packages'
// sub-directories.
//     KpFileInfo info(chain);
//     for (info.FindFirst("game\\skins\\*.*"); info.IsValid(); info.FindNext()) ...
class KpFileInfo {
public:
    explicit KpFileInfo(KpPackage* chain);
    ~KpFileInfo();
    KpFileInfo(const KpFileInfo&) = delete;
    KpFileInfo& operator=(const KpFileInfo&) = delete;

    // path: a directory, a backslash and a wildcard pattern. A path longer
    // than the listing can hold (kMaxPath) gives no match.
    void FindFirst(const char* path);
    void FindNext();
    char* GetFilename();
    bool IsSubDir();
    bool IsValid();

    static constexpr int kMaxName = 255;
    static constexpr int kMaxPath = 511;

protected:
    bool WildCompare(const char* name, const char* pattern);
    bool IsSubDir(const char* directory, const char* path, const char* pattern);

private:
    bool TakeDiskMatch();
    void StartPackages(bool subDirectories);
    void NextPackageFile();
    void NextPackageDirectory();
    bool OnDisk(const char* path);
    bool InEarlierPackage(const char* path);
    void SetName(const char* name);

    char m_name[kMaxName + 1];
    char m_pattern[kMaxPath + 1];
    char m_directory[kMaxPath + 1];
    KpPackage* m_head;
    bool m_valid;
    bool m_subDir;
    KpPackage* m_cursor;
    // Where the current match stands in the cursor package's file run or
    // directory table (-1: before the first). The listing resumes after it,
    // so each package's entries are visited once however its tables look.
    int m_resume;
    pl::FindFile m_find;
    bool m_findResult;
};
