#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

// Builds a chunked file in memory and writes it to disk when closed or
// destroyed. Headers are written with a zero length and back-patched by
// CloseHeader.
class EkChunkWriteStream {
public:
    explicit EkChunkWriteStream(const char* path);
    ~EkChunkWriteStream();
    EkChunkWriteStream(const EkChunkWriteStream&) = delete;
    EkChunkWriteStream& operator=(const EkChunkWriteStream&) = delete;

    bool IsOpen() const { return file != nullptr; }
    // Writes the file and closes it; true only when every byte reached the
    // disk (nothing was lost to a full buffer, a full disk or a bad close).
    // The destructor does nothing more afterwards.
    bool Close();

    void OpenHeader(unsigned id);
    void CloseHeader();

    void WriteChar(unsigned v);
    void WriteShort(unsigned v);
    void WriteInt(uint32_t v);
    void WriteFloat(float v);
    void WriteBlock(const void* src, int n);

private:
    void Put(const void* src, int n, int growBy);

    std::vector<int> openHeaders;
    char* buffer;
    int position;
    int extent;
    int capacity;
    FILE* file;
    bool lost; // a write found no memory: the file would be incomplete
};
