#pragma once
#include "kivpack/KpRunLength.h"

#include <cstdio>
#include <memory>
#include <vector>

class KpPackage;
struct KpHashEntry;

// Where a KpFile looks. Any value other than those below behaves as
// KPFILE_NORMAL.
enum __KPFILE_OPENMODE : int {
    KPFILE_NORMAL = 0,   // "cache\" + path, then path on disk, then the packages
    KPFILE_PACKAGES = 1, // the packages only (is this name part of the stock content?)
    KPFILE_NOCACHE = 2,  // path on disk, then the packages: never what a peer left in the cache
};

// One data file opened for reading: from the cache directory, the disk or
// the package chain, read the same way wherever it lies. A file of a package
// is either read straight from the archive (stored entry, which holds the
// package) or, for a run-length entry, checked at open time and held packed
// in memory: reads from the start onwards decode straight into the
// caller's buffer, and the first that goes elsewhere (a seek back or ahead,
// a line) decodes the whole file into memory once. The package keeps the
// last entry decoded whole, and the next file of that entry opens on it.
class KpFile {
public:
    // path is relative, with backslashes. Never fails loudly: check IsValid.
    KpFile(const char* path, KpPackage* chain, __KPFILE_OPENMODE mode = KPFILE_NORMAL);
    ~KpFile();
    KpFile(const KpFile&) = delete;
    KpFile& operator=(const KpFile&) = delete;

    bool IsValid();
    // Up to count items of size bytes; returns the whole items read.
    unsigned Read(void* buffer, unsigned size, unsigned count);
    // One line like fgets: up to and including '\n', at most size - 1 bytes,
    // NUL-terminated. Null at end of file or when invalid.
    char* GetString(char* buffer, unsigned size);
    // Position relative to the file's first byte; 0 when invalid.
    unsigned Tell();
    // whence 0 start, 1 current, 2 end (new position = end + offset, as in
    // C, for every kind of file). Disk files: fseek's result. Package files:
    // 0 in range, 1 clamped to the end (eof set), 2 clamped to the start.
    // Invalid: -1.
    unsigned Seek(int offset, int whence);
    unsigned GetSize();
    bool IsEOF();

private:
    KpPackage* m_package;
    unsigned m_start;
    unsigned m_end;
    unsigned m_position;
    bool m_eof;
    // The packed entry decoded whole, when it had to be.
    bool Unpack();

    FILE* m_disk;
    const unsigned char* m_data; // into m_whole
    std::shared_ptr<const std::vector<unsigned char>> m_whole;
    // A compressed entry's package, held until the entry is decoded whole
    // and handed to it.
    KpPackage* m_source = nullptr;
    const KpHashEntry* m_entry = nullptr;
    std::unique_ptr<unsigned char[]> m_packed;
    size_t m_packedSize;
    KpRunLengthReader m_reader;
};
