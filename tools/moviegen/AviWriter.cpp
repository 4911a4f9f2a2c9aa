/*
 * Streams an AVI to disk in one pass, then goes back to fill in what is known only at the end.
 * Open writes the headers with zeros where totals belong and remembers those positions; Frame
 * appends chunks and notes them in index_; Close patches the totals and writes the index. The
 * calls must come in that order, after an Open that returned true, since Frame writes to file_
 * without checking it. Write errors gather in failed_, which stays set once raised and decides
 * what Open and Close return.
 */
#include "AviWriter.h"

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Path.h"

#include <cstring>

namespace moviegen {

AviWriter::~AviWriter()
{
    if (file_)
        fclose(file_);
}

void AviWriter::Put32(uint32_t v)
{
    uint8_t b[4];
    pl::StoreLe32(b, v);
    failed_ |= fwrite(b, 1, 4, file_) != 4;
}

void AviWriter::Put16(uint32_t v)
{
    uint8_t b[2];
    pl::StoreLe16(b, static_cast<uint16_t>(v));
    failed_ |= fwrite(b, 1, 2, file_) != 2;
}

void AviWriter::Id(const char* id)
{
    failed_ |= fwrite(id, 1, 4, file_) != 4;
}

// Chunks are padded to even length: an odd size gets one zero byte that the stored size leaves
// out, so size 5 takes 8 + 5 + 1 bytes. With size 0 just the id and size go out and data is not
// read, which is how an empty picture is stored.
void AviWriter::Chunk(const char* id, const void* data, uint32_t size)
{
    Id(id);
    Put32(size);
    if (size)
        failed_ |= fwrite(data, 1, size, file_) != size;
    if (size & 1)
        failed_ |= fputc(0, file_) == EOF;
}

// Returns to the old position after overwriting the placeholder. Close depends on that, because it
// patches the movi size first and then appends the index.
void AviWriter::PatchSize(long at, uint32_t size)
{
    const long here = ftell(file_);
    failed_ |= fseek(file_, at, SEEK_SET) != 0;
    Put32(size);
    failed_ |= fseek(file_, here, SEEK_SET) != 0;
}

bool AviWriter::Open(const std::string& path, int width, int height, int fps, bool sound, int rate)
{
    file_ = pl::FOpen(path.c_str(), "wb");
    if (!file_)
        return false;
    sound_ = sound;
    // Rows round up to whole 32-bit words: 640 pixels take 1280 bytes, 3 pixels take 8.
    // Canvas::Bitmap555 uses the same formula, and the two must agree or the header would
    // misdescribe the pictures.
    const uint32_t stride = static_cast<uint32_t>(((width * 16 + 31) / 32) * 4);
    const uint32_t picture = stride * static_cast<uint32_t>(height);
    Id("RIFF");
    riffSizeAt_ = ftell(file_);
    Put32(0);
    Id("AVI ");

    // Header list: main header, then one stream list per stream.
    const uint32_t strlVideo = 4 + 8 + 56 + 8 + 40;
    const uint32_t strlAudio = 4 + 8 + 56 + 8 + 18;
    // These sums are not patched later, so a field added below must be added here too. A 4 is a
    // list type, an 8 a chunk's id and size. With sound the total is 4 + 64 + 8 + 116 + 8 + 94 =
    // 294 bytes.
    const uint32_t hdrl = 4 + 8 + 56 + 8 + strlVideo + (sound ? 8 + strlAudio : 0);
    Id("LIST");
    Put32(hdrl);
    Id("hdrl");
    Id("avih");
    Put32(56);
    Put32(static_cast<uint32_t>(1000000 / fps));
    Put32(picture * static_cast<uint32_t>(fps) + (sound ? static_cast<uint32_t>(rate) * 4 : 0));
    Put32(0);
    Put32(0x10);  // has an index
    framesAt_ = ftell(file_);
    Put32(0);
    Put32(0);
    Put32(sound ? 2 : 1);
    Put32(picture);
    Put32(static_cast<uint32_t>(width));
    Put32(static_cast<uint32_t>(height));
    for (int i = 0; i < 4; ++i)
        Put32(0);

    Id("LIST");
    Put32(strlVideo);
    Id("strl");
    Id("strh");
    Put32(56);
    Id("vids");
    Id("DIB ");
    Put32(0);
    Put32(0);
    Put32(0);
    Put32(1);
    Put32(static_cast<uint32_t>(fps));
    Put32(0);
    videoLengthAt_ = ftell(file_);
    Put32(0);
    Put32(picture);
    Put32(0xFFFFFFFF);
    Put32(0);
    Put16(0);
    Put16(0);
    Put16(static_cast<uint32_t>(width));
    Put16(static_cast<uint32_t>(height));
    Id("strf");
    Put32(40);
    Put32(40);
    Put32(static_cast<uint32_t>(width));
    Put32(static_cast<uint32_t>(height));
    Put16(1);
    Put16(16);
    Put32(0);
    Put32(picture);
    Put32(0);
    Put32(0);
    Put32(0);
    Put32(0);

    if (sound) {
        Id("LIST");
        Put32(strlAudio);
        Id("strl");
        Id("strh");
        Put32(56);
        Id("auds");
        Put32(0);
        Put32(0);
        Put32(0);
        Put32(0);
        // Scale 4 under a rate of four bytes per sample pair makes the stream's unit one
        // left-right pair, so its length is counted in pairs, not bytes.
        Put32(4);
        Put32(static_cast<uint32_t>(rate) * 4);
        Put32(0);
        audioLengthAt_ = ftell(file_);
        Put32(0);
        Put32(static_cast<uint32_t>(rate) * 4 / static_cast<uint32_t>(fps));
        Put32(0xFFFFFFFF);
        Put32(4);
        for (int i = 0; i < 4; ++i)
            Put16(0);
        Id("strf");
        Put32(18);
        Put16(1);
        Put16(2);
        Put32(static_cast<uint32_t>(rate));
        Put32(static_cast<uint32_t>(rate) * 4);
        Put16(4);
        Put16(16);
        Put16(0);
    }

    Id("LIST");
    moviSizeAt_ = ftell(file_);
    Put32(0);
    // Taken before the id is written, so the list size covers the four bytes of "movi" and the
    // first chunk gets index offset 4.
    moviStart_ = ftell(file_);
    Id("movi");
    return !failed_;
}

void AviWriter::Frame(const std::vector<uint8_t>& picture, const std::vector<int16_t>& stereo)
{
    // Built before Chunk runs, while ftell still gives the chunk's start. An empty picture lacks
    // the key frame flag 0x10, as it cannot be shown without the one before it.
    Entry v{{'0', '0', 'd', 'b'}, picture.empty() ? 0u : 0x10u, static_cast<uint32_t>(ftell(file_) - moviStart_),
            static_cast<uint32_t>(picture.size())};
    index_.push_back(v);
    Chunk("00db", picture.data(), static_cast<uint32_t>(picture.size()));
    ++frames_;
    if (sound_ && !stereo.empty()) {
        std::vector<uint8_t> le(stereo.size() * 2);
        for (size_t i = 0; i < stereo.size(); ++i)
            pl::StoreLe16(&le[2 * i], static_cast<uint16_t>(stereo[i]));
        Entry a{{'0', '1', 'w', 'b'}, 0x10u, static_cast<uint32_t>(ftell(file_) - moviStart_),
                static_cast<uint32_t>(le.size())};
        index_.push_back(a);
        Chunk("01wb", le.data(), static_cast<uint32_t>(le.size()));
        audioBlocks_ += static_cast<uint32_t>(stereo.size() / 2);
    }
}

bool AviWriter::Close()
{
    if (!file_)
        return false;
    const long moviEnd = ftell(file_);
    PatchSize(moviSizeAt_, static_cast<uint32_t>(moviEnd - moviStart_));
    Id("idx1");
    Put32(static_cast<uint32_t>(index_.size() * 16));
    for (const Entry& e : index_) {
        failed_ |= fwrite(e.id, 1, 4, file_) != 4;
        Put32(e.flags);
        Put32(e.offset);
        Put32(e.size);
    }
    const long end = ftell(file_);
    PatchSize(riffSizeAt_, static_cast<uint32_t>(end - 8));
    PatchSize(framesAt_, static_cast<uint32_t>(frames_));
    PatchSize(videoLengthAt_, static_cast<uint32_t>(frames_));
    if (sound_)
        PatchSize(audioLengthAt_, audioBlocks_);
    // Buffered data may fail to reach the disk as late as fclose, so its result counts too.
    // Clearing file_ keeps the destructor from closing the file again.
    failed_ |= fclose(file_) != 0;
    file_ = nullptr;
    return !failed_;
}

} // namespace moviegen
