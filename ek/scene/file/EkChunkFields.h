#pragma once
#include <cstdint>
#include <vector>

class EkChunkReadStream;

// Reads the fields of the chunks of an EkChunkReadStream, each read kept
// inside the innermost open chunk: a field that would run past its chunk's
// end fails the stream with one log line, after which every read gives 0 and
// Open gives -1, so that reader loops end.
//
//     for (int id; (id = in.Open()) >= 0; in.Close())
//         switch (id) { ... }
class EkChunkFields {
public:
    explicit EkChunkFields(EkChunkReadStream& stream);
    EkChunkFields(const EkChunkFields&) = delete;
    EkChunkFields& operator=(const EkChunkFields&) = delete;

    bool Valid() const;
    // The next child chunk of the innermost open chunk (or the next chunk
    // of the file): its id, or -1 when there is none or the file is damaged.
    int Open();
    // Skips the rest of the innermost open chunk.
    void Close();
    // Opens the next child chunk, which a record must have; true when its id
    // is `id`. Close it either way.
    bool Expect(unsigned id);
    // Bytes left in the innermost open chunk (or in the file).
    int Left() const;
    int Depth() const { return int(ends.size()); }

    int32_t Int();
    float Float();
    unsigned Byte();
    // n bytes; false (and zeros) when they do not fit.
    bool Bytes(void* dst, int n);
    // Fails the stream with one formatted line.
    void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int Position() const;
    int Size() const;

private:
    bool Need(int n);

    EkChunkReadStream& in;
    std::vector<int> ends;
};
