#pragma once

class VoChunkContainer;

// One chunk of a chunk file: a four-character id and a block of bytes, with
// typed appends (little-endian) and typed reads at a cursor. Reads never
// run past the data: past the end they give 0 or "".
class VoChunk {
public:
    // An empty chunk of no container, to be filled and then handed to
    // VoChunkContainer::AddChunk.
    VoChunk();
    // Leaves its container (whose total shrinks).
    virtual ~VoChunk();
    VoChunk(const VoChunk&) = delete;
    VoChunk& operator=(const VoChunk&) = delete;

    // The id of four characters in file order ("PKIL"), as stored.
    static int MakeID(const char* fourCharacters);

    void ResetMembers();
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    unsigned GetSize() const { return m_length; }
    const unsigned char* GetData() const { return m_data; }
    const unsigned char* GetReadPtr() const { return m_data ? m_data + m_cursor : nullptr; }
    VoChunk* GetNext() const { return m_next; }
    VoChunk* GetPrev() const { return m_prev; }

    void AddInt(int value);
    void AddFloat(float value);
    void AddChar(char value);
    // The text and its terminating zero.
    void AddString(const char* text);
    // Raw bytes (used by the container when it reads a file).
    void AddData(const void* data, unsigned length);

    void InitReadPtr() { m_cursor = 0; }
    bool IsReadEnd() const { return m_cursor >= m_length; }
    int ReadInt();
    float ReadFloat();
    char ReadChar();
    // The text at the cursor (cut at the end of the chunk), the cursor moved
    // past its zero. "@n" gives language text n instead ("---------" when
    // there is none).
    const char* ReadString();
    // Length of what ReadString would return now.
    int ReadStringSize() const;

private:
    friend class VoChunkContainer;

    // Grows the data by n bytes (also the container's total) and returns
    // where they go.
    unsigned char* Grow(unsigned n);
    const char* StoredText(unsigned* storedLength) const;
    static const char* LanguageText(const char* stored);

    // One zero byte always follows the data, so a text never runs off it.
    unsigned char* m_data = nullptr;
    int m_id = 0;
    unsigned m_length = 0;
    unsigned m_cursor = 0;
    VoChunkContainer* m_container = nullptr;
    VoChunk* m_prev = nullptr;
    VoChunk* m_next = nullptr;
};
