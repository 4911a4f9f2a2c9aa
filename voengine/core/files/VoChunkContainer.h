#pragma once

class VoChunk;

// A chunk file in memory: a file id and a list of chunks. On disk: id,
// total length L of the chunk records, then the records (id, length n, n
// bytes), all integers 32-bit little-endian; valid only when the file is L
// + 8 bytes and the records fill L exactly.
class VoChunkContainer {
public:
    VoChunkContainer();
    virtual ~VoChunkContainer();
    VoChunkContainer(const VoChunkContainer&) = delete;
    VoChunkContainer& operator=(const VoChunkContainer&) = delete;

    void ResetMembers();
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    VoChunk* GetFirstChunk() const { return m_first; }
    // Sum of length + 8 over the chunks.
    int GetTotal() const { return m_total; }
    const char* GetPath() const { return m_path; }

    // Appends a chunk made with VoChunk() and takes it over; nothing for
    // null or a chunk that already belongs to a container.
    void AddChunk(VoChunk* chunk);
    // A new chunk with a copy of the data, directly after `after` or at the
    // end when none is given.
    VoChunk* AddChunk(const char* data, int length, int id, VoChunk* after = nullptr);
    // The first chunk with that id after `from` (from the start for null),
    // its read cursor reset; null when none.
    VoChunk* GetChunkByID(int id, VoChunk* from = nullptr);
    int CountChunksByID(int id, VoChunk* from = nullptr) const;

    // Replaces the contents with the file's (through the package chain).
    // The path is remembered even when reading fails. A damaged file gives
    // one console line and leaves no chunks.
    bool Read(const char* path);
    // The same for a file image already in memory; name is only for the
    // report of a damaged image.
    bool ReadImage(const unsigned char* data, unsigned size, const char* name);
    // Writes the image to path (null: the remembered one).
    bool Write(const char* path = nullptr);
    // Forgets the remembered file; the chunks stay (a later Write without
    // a path then fails).
    void Unbind();
    // The file image: id, total, chunks. Owned; valid until the next
    // GetBuffer, Read or destruction.
    const unsigned char* GetBuffer();

private:
    friend class VoChunk;

    void DeleteChunks();
    void Link(VoChunk* chunk, VoChunk* after);

    VoChunk* m_first = nullptr;
    int m_id = 0;
    int m_total = 0;
    unsigned char* m_image = nullptr;
    char* m_path = nullptr;
};
