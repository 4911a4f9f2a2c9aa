#pragma once
#include <cstdint>

// One record of a package's directory or file table. On disk it is 24 bytes
// (hash, name offset, flags, unpacked size, size, offset); in memory the name
// is a pointer into the string pool and a directory also points at the first
// entry of its file run.
struct KpHashEntry {
    uint32_t hash;
    const char* name;
    uint32_t flags;        // file: bit 0 = stored as run-length records; directory: reserved
    uint32_t unpackedSize; // file: size after decoding; directory: reserved
    uint32_t size;         // file: stored size; directory: number of files in its run
    uint32_t offset;       // file: archive offset of the stored bytes;
                           // directory: byte offset of its run in the file table
    KpHashEntry* first;    // directory: first file entry of its run; files: null
};

constexpr uint32_t KP_ENTRY_COMPRESSED = 1;
constexpr unsigned KP_ENTRY_DISK_SIZE = 24;
