/*
 * Fills a tagged block of bytes by typed appends and reads it back at a cursor. Appends get their
 * space from Grow, which reallocates the data, keeps a zero byte behind it and raises the total of
 * the container the chunk is linked into. The cursor is separate from the appends, so a chunk can
 * be filled and then read from its start. List links and the total are shared with
 * VoChunkContainer.
 */
#include "voengine/core/files/VoChunk.h"

#include "voengine/core/files/NfBytes.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/console/NfParse.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <cstring>

VoChunk::VoChunk() = default;

VoChunk::~VoChunk()
{
    delete[] m_data;
    if (VoChunkContainer* c = m_container) {
        // The 8 is the record header, id and length, that Link counted along with the data.
        c->m_total -= int(m_length) + 8;
        if (m_prev)
            m_prev->m_next = m_next;
        else
            c->m_first = m_next;
        if (m_next)
            m_next->m_prev = m_prev;
    }
}

int VoChunk::MakeID(const char* four)
{
    // Unused places stay zero, so a text shorter than four characters gives a padded id. "PKIL"
    // puts 'P' in the lowest byte and gives 0x4C494B50.
    unsigned char b[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && four && four[i]; ++i)
        b[i] = static_cast<unsigned char>(four[i]);
    return int(nfbytes::GetU32(b));
}

void VoChunk::ResetMembers()
{
    m_data = nullptr;
    m_id = 0;
    m_length = 0;
    m_cursor = 0;
    m_container = nullptr;
    m_prev = nullptr;
    m_next = nullptr;
}

// Every call moves the data to a new block, so pointers taken earlier from GetData, GetReadPtr or
// ReadString end here. With 6 bytes held and n = 4, it allocates 11, puts the zero at index 10 and
// returns the place at offset 6.
unsigned char* VoChunk::Grow(unsigned n)
{
    unsigned char* grown = new unsigned char[m_length + n + 1];
    if (m_length)
        std::memcpy(grown, m_data, m_length);
    grown[m_length + n] = 0;
    delete[] m_data;
    m_data = grown;
    unsigned char* at = m_data + m_length;
    m_length += n;
    // A chunk that grows inside a container keeps the container's total
    // right, so the file written next is still valid.
    if (m_container)
        m_container->m_total += int(n);
    return at;
}

void VoChunk::AddInt(int value) { nfbytes::PutU32(Grow(4), uint32_t(value)); }
void VoChunk::AddFloat(float value) { nfbytes::PutF32(Grow(4), value); }
void VoChunk::AddChar(char value) { *Grow(1) = static_cast<unsigned char>(value); }

void VoChunk::AddString(const char* text)
{
    if (!text)
        text = "";
    const unsigned n = unsigned(std::strlen(text)) + 1;
    std::memcpy(Grow(n), text, n);
}

void VoChunk::AddData(const void* data, unsigned length)
{
    if (!length)
        return;
    std::memcpy(Grow(length), data, length);
}

int VoChunk::ReadInt()
{
    // A cut-off number counts as the end: with length 6 and the cursor at 4, the 2 bytes left are
    // skipped and 0 is returned. The caller can tell this from a stored 0 only by checking
    // IsReadEnd beforehand.
    if (m_cursor >= m_length || m_length - m_cursor < 4) {
        m_cursor = m_length;
        return 0;
    }
    const int v = int(nfbytes::GetU32(m_data + m_cursor));
    m_cursor += 4;
    return v;
}

float VoChunk::ReadFloat()
{
    if (m_cursor >= m_length || m_length - m_cursor < 4) {
        m_cursor = m_length;
        return 0.0f;
    }
    const float v = nfbytes::GetF32(m_data + m_cursor);
    m_cursor += 4;
    return v;
}

char VoChunk::ReadChar()
{
    if (m_cursor >= m_length)
        return 0;
    return static_cast<char>(m_data[m_cursor++]);
}

const char* VoChunk::StoredText(unsigned* storedLength) const
{
    if (m_cursor >= m_length) {
        *storedLength = 0;
        return "";
    }
    const char* text = reinterpret_cast<const char*>(m_data + m_cursor);
    // The zero after the data ends a text that the chunk does not end.
    *storedLength = unsigned(strnlen(text, m_length - m_cursor));
    return text;
}

// A text such as "@12" is looked up as language text 12, so the result then does not point into
// the chunk.
const char* VoChunk::LanguageText(const char* stored)
{
    if (stored[0] != '@')
        return stored;
    NfCoreHost* host = NfCoreHost::Current();
    return NfZone::GetText(host ? &host->GetZone() : nullptr, nfparse::Atoi(stored + 1));
}

const char* VoChunk::ReadString()
{
    unsigned n = 0;
    const char* stored = StoredText(&n);
    // Past the text and its zero (or to the end when the chunk ends first).
    m_cursor = m_cursor + n + 1 <= m_length ? m_cursor + n + 1 : m_length;
    return LanguageText(stored);
}

int VoChunk::ReadStringSize() const
{
    // Measures the translated text, which can be longer or shorter than the stored "@n"; the
    // cursor stays where it is.
    unsigned n = 0;
    const char* stored = StoredText(&n);
    return int(std::strlen(LanguageText(stored)));
}
