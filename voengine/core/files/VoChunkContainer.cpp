/*
 * Keeps a chunk file as a linked list of chunks and converts between that list and the flat file
 * image. Read loads the bytes and passes them to ReadImage, which checks each record before adding
 * it as a chunk; Write saves what GetBuffer lays out from the list. Both directions rely on
 * m_total, which Link raises, the chunk destructor lowers and a growing chunk adjusts itself. It
 * must equal the sum of the record sizes, because GetBuffer allocates by it.
 */
#include "voengine/core/files/VoChunkContainer.h"

#include "kivpack/KpFile.h"
#include "platform/sys/Path.h"
#include "voengine/core/files/NfBytes.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/files/VoChunk.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {
// Chunk files are rosters, briefings and levels of a few kilobytes; a file
// beyond this is not one of them.
constexpr unsigned kMaxChunkFile = 64u << 20;
} // namespace

VoChunkContainer::VoChunkContainer() = default;

VoChunkContainer::~VoChunkContainer()
{
    delete[] m_image;
    // The chunks go while the container still exists, since each chunk's destructor writes to the
    // container's total and list head.
    DeleteChunks();
    delete[] m_path;
}

void VoChunkContainer::ResetMembers()
{
    m_first = nullptr;
    m_id = 0;
    m_total = 0;
    m_image = nullptr;
    m_path = nullptr;
}

void VoChunkContainer::DeleteChunks()
{
    // The chunk's destructor moves m_first on to the next chunk, which is what ends this loop.
    while (m_first)
        delete m_first;
}

void VoChunkContainer::Link(VoChunk* chunk, VoChunk* after)
{
    chunk->m_container = this;
    if (!after) {
        // At the end.
        VoChunk* last = m_first;
        // In an empty list the walk finds nothing, after stays null and the chunk becomes the
        // first. Each append walks the whole list.
        while (last && last->m_next)
            last = last->m_next;
        after = last;
    }
    chunk->m_prev = after;
    chunk->m_next = after ? after->m_next : m_first;
    if (chunk->m_next)
        chunk->m_next->m_prev = chunk;
    if (after)
        after->m_next = chunk;
    else
        m_first = chunk;
    // Counts the bytes the chunk already holds; those it gains later are added by VoChunk::Grow.
    m_total += int(chunk->m_length) + 8;
}

void VoChunkContainer::AddChunk(VoChunk* chunk)
{
    if (!chunk || chunk->m_container)
        return;
    Link(chunk, nullptr);
}

VoChunk* VoChunkContainer::AddChunk(const char* data, int length, int id, VoChunk* after)
{
    // Linking behind another container's chunk would tie the two lists together, so such a
    // position is dropped and the chunk goes to the end.
    if (after && after->m_container != this)
        after = nullptr;
    VoChunk* chunk = new VoChunk;
    chunk->SetID(id);
    if (data && length > 0)
        chunk->AddData(data, unsigned(length));
    Link(chunk, after);
    return chunk;
}

VoChunk* VoChunkContainer::GetChunkByID(int id, VoChunk* from)
{
    // The search starts behind from, so passing each result back in steps through all chunks that
    // share an id.
    for (VoChunk* c = from ? from->m_next : m_first; c; c = c->m_next)
        if (c->m_id == id) {
            c->InitReadPtr();
            return c;
        }
    return nullptr;
}

int VoChunkContainer::CountChunksByID(int id, VoChunk* from) const
{
    int n = 0;
    for (const VoChunk* c = from ? from->m_next : m_first; c; c = c->m_next)
        if (c->m_id == id)
            ++n;
    return n;
}

bool VoChunkContainer::Read(const char* path)
{
    delete[] m_path;
    m_path = nullptr;
    if (!path)
        return false;
    const size_t pathLength = std::strlen(path) + 1;
    m_path = new char[pathLength];
    std::memcpy(m_path, path, pathLength);

    const NfCoreHost* host = NfCoreHost::Current();
    KpFile file(path, host ? host->GetPackageList() : nullptr);
    if (!file.IsValid())
        return false;
    // The old contents go only once the file has opened: a path that cannot be opened leaves the
    // earlier chunks and image in place, although m_path already names the new file.
    delete[] m_image;
    m_image = nullptr;
    DeleteChunks();
    m_total = 0;

    const unsigned size = file.GetSize();
    if (size > kMaxChunkFile) {
        NfPrintError("%s: not a chunk file (too large)", path);
        return false;
    }
    // An empty file still gets a one-byte block, so it reaches ReadImage and is reported there as
    // having no header.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size ? size : 1]);
    if (!bytes || (size && file.Read(bytes.get(), 1, size) != size))
        return false;
    return ReadImage(bytes.get(), size, path);
}

bool VoChunkContainer::ReadImage(const unsigned char* data, unsigned size, const char* name)
{
    delete[] m_image;
    m_image = nullptr;
    DeleteChunks();
    m_total = 0;
    if (size < 8) {
        NfPrintError("%s: damaged chunk file (no header)", name);
        return false;
    }
    m_id = int(nfbytes::GetU32(data));
    const uint32_t total = nfbytes::GetU32(data + 4);
    // Added in 64 bits so that a total near the top of the 32-bit range cannot wrap. A total of 20
    // demands a file of exactly 28 bytes.
    if (uint64_t(total) + 8 != size) {
        NfPrintError("%s: damaged chunk file (%u bytes of chunks in a file of %u)", name, unsigned(total),
                     size);
        return false;
    }
    // Every record must lie within the chunk area; the first that does not
    // fails the whole file, so nothing half-read is kept.
    for (uint32_t at = 0; at < total;) {
        if (total - at < 8) {
            NfPrintError("%s: damaged chunk file (a chunk header is cut off)", name);
            DeleteChunks();
            m_total = 0;
            return false;
        }
        const unsigned char* record = data + 8 + at;
        const uint32_t length = nfbytes::GetU32(record + 4);
        // Subtracting from what is left avoids an overflow that at + length could have. With total
        // 20, a first chunk of length 4 moves at to 12; the 8 bytes left hold just a header, so
        // the next length must be 0.
        if (length > total - at - 8) {
            NfPrintError("%s: damaged chunk file (a chunk runs past its file)", name);
            DeleteChunks();
            m_total = 0;
            return false;
        }
        AddChunk(reinterpret_cast<const char*>(record + 8), int(length), int(nfbytes::GetU32(record)));
        at += 8 + length;
    }
    GetBuffer();
    return true;
}

// Builds the image anew from the list on each call, so changes to the chunks show up in it and the
// pointer returned before is dead.
const unsigned char* VoChunkContainer::GetBuffer()
{
    delete[] m_image;
    const size_t size = size_t(m_total) + 8;
    m_image = new unsigned char[size];
    nfbytes::PutU32(m_image, uint32_t(m_id));
    nfbytes::PutU32(m_image + 4, uint32_t(m_total));
    size_t at = 8;
    for (const VoChunk* c = m_first; c; c = c->m_next) {
        nfbytes::PutU32(m_image + at, uint32_t(c->m_id));
        nfbytes::PutU32(m_image + at + 4, c->m_length);
        if (c->m_length)
            std::memcpy(m_image + at + 8, c->m_data, c->m_length);
        at += 8 + c->m_length;
    }
    return m_image;
}

void VoChunkContainer::Unbind()
{
    delete[] m_path;
    m_path = nullptr;
}

bool VoChunkContainer::Write(const char* path)
{
    if (!path)
        path = m_path;
    if (!path)
        return false;
    FILE* f = pl::FOpen(path, "wb");
    if (!f)
        return false;
    const size_t size = size_t(m_total) + 8;
    const bool whole = fwrite(GetBuffer(), 1, size, f) == size;
    // fclose runs first in this test, so the file is closed even after a short write, and an error
    // that shows only when buffered bytes are flushed also gives false.
    return fclose(f) == 0 && whole;
}
