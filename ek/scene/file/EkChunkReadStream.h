#pragma once
#include <cstdint>
#include <string>
#include <vector>

class KpFile;

// Reads a chunked file (u16 id, u32 length counting the 6-byte header, then
// the body) through the engine package chain, buffered in blocks of 64 KiB;
// also used as a plain buffered reader.
//
// Lengths and positions come from the file and are checked: a chunk shorter
// than its header, a chunk that runs past its parent or past the file, or a
// read past the end fails the stream with one line through pl::Log. A failed
// stream is invalid: OpenChunk returns 0, the chunk queries return 0 and the
// reads return zeros, so every reader loop ends.
class EkChunkReadStream {
public:
    explicit EkChunkReadStream(const char* path);
    EkChunkReadStream(const char* path, int bigEndian);
    ~EkChunkReadStream();
    EkChunkReadStream(const EkChunkReadStream&) = delete;
    EkChunkReadStream& operator=(const EkChunkReadStream&) = delete;

    // The file opened, is not empty and nothing in it has failed so far.
    bool IsValid() const;
    KpFile* GetFile() const { return file; }

    unsigned OpenChunk();
    int ChunkLen() const;
    void CloseChunk();
    int ChunksLeft() const;

    void Skip(int n);
    void SeekPos(int p);
    int GetPos() const { return position; }
    int GetSize() const { return size; }

    unsigned ReadChar();
    unsigned ReadShort();
    unsigned ReadInt();
    float ReadFloat();
    // Copies n bytes; a short file fills the rest of dst with zeros.
    void ReadBlock(void* dst, int n);

    // Marks the stream bad with one log line (also for the readers built on
    // it, when their own records do not add up).
    void Fail(const char* why);

private:
    struct OpenEntry {
        uint32_t start;
        uint32_t length;
    };

    void Open(const char* path);
    // Makes n bytes at position readable; false (and fails the stream) when
    // the file has fewer.
    bool Need(int n);

    std::vector<OpenEntry> openChunks;
    char* buffer;
    int loaded;
    int position;
    KpFile* file;
    bool bigEndian;
    int size;
    bool failed;
    std::string path;
};
