#pragma once
#include "kivpack/KpHashEntry.h"
#include "kivpack/KpHashTable.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// One open package archive ("*.kp") and a link of the reference-counted
// package chain. Whoever builds the chain keeps the head without a
// reference; readers (KpFile, KpFileInfo) hold the packages they use.
//
// The member forms of Attach/Detach/GetNext/Destroy need a live object; the
// static forms of the same names accept null (and then return null), for
// walks that may run off the end of the chain:
//     for (KpPackage* p = KpPackage::Attach(head); p; p = KpPackage::GetNext(p)) ...
class KpPackage {
public:
    // Opens the archive at path (resolved like every disk file) and links in
    // front of next. A missing file, a foreign or corrupt archive gives an
    // empty package: it stays in the chain and every lookup in it fails.
    KpPackage(const char* path, KpPackage* next);
    // Only for final shut-down; otherwise use Destroy and Detach.
    ~KpPackage();
    KpPackage(const KpPackage&) = delete;
    KpPackage& operator=(const KpPackage&) = delete;

    // Takes one reference; returns this.
    KpPackage* Attach();
    // Releases one reference and returns the next package (read before the
    // release). A marked package is deleted when its count reaches 0.
    KpPackage* Detach();
    // Moves a held reference to the next package and returns it, held.
    KpPackage* GetNext();
    // Takes the package out of its chain: returns the next package, clears
    // next and marks this one; deleted now if unheld, else by its last
    // Detach.
    KpPackage* Destroy();

    static KpPackage* Attach(KpPackage* package);
    static KpPackage* Detach(KpPackage* package);
    static KpPackage* GetNext(KpPackage* package);
    static KpPackage* Destroy(KpPackage* package);

    // The directory entry of a relative directory path ("game\types", "" for
    // the root); null path: the first record of the directory table. Null
    // when not found or the package is empty.
    KpHashEntry* GetDirectory(const char* path);
    // Number of directory entries; 0 for an empty package.
    unsigned GetNoDirs();
    // Finds a file by relative path; on success start/end receive the archive
    // range of its stored bytes. Null when not found (start/end untouched).
    KpHashEntry* Open(const char* path, unsigned* start, unsigned* end);

    // The archive stream's read, line read, absolute seek (0 on success) and
    // position. An empty package gives 0, null, 1 and 0.
    unsigned Read(void* buffer, unsigned size, unsigned count);
    char* GetString(char* buffer, unsigned size);
    unsigned SeekSet(unsigned offset);
    unsigned Tell();

    // True when the archive opened and its tables are in use.
    bool IsOpen() const { return m_file != nullptr; }

    // The bytes of the compressed entry decoded last, kept for the next
    // reader of the same entry: a loader often opens a file again at once
    // (a picture is checked, its checksum read, then the picture), and
    // reading and decoding it again is most of what such an open costs.
    using Decoded = std::shared_ptr<const std::vector<unsigned char>>;
    Decoded GetDecoded(const KpHashEntry* entry) const { return entry == m_decodedEntry ? m_decoded : nullptr; }
    void KeepDecoded(const KpHashEntry* entry, Decoded bytes);

private:
    bool Load(const char* path, std::string* reason);
    // Hashes of every name, and no name twice in a folder or the folder
    // table; false with the reason otherwise.
    bool CheckNames(uint32_t fileCount, uint32_t dirCount, std::string* reason) const;
    void Unload();

    bool m_marked;
    int m_references;
    FILE* m_file;
    KpHashTable* m_dirTable;
    KpHashTable* m_fileTable;
    KpPackage* m_next;
    KpHashEntry* m_dirs;
    KpHashEntry* m_files;
    char* m_pool;
    const KpHashEntry* m_decodedEntry = nullptr;
    Decoded m_decoded;
};
