/*
 * Indexes an AVI file once when it is opened and then serves raw chunks by stream and number.
 * ParseList walks the outer lists and hands the header list to ParseHeaderList and ParseStreamList
 * and the movie list to ParseMovie; Finish then checks that both were there and settles lengths
 * and picture size. Stream headers must come before the movie data, since chunks are filed only
 * under streams already known. Picture and sound data stay on disk: just their offsets and sizes
 * are kept for ReadChunk. A parse error goes through Fail, which closes the file and drops the
 * streams.
 */
#include "platform/movie/AviFile.h"

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Log.h"
#include "platform/sys/Path.h"

#include <cstring>

namespace pl {

namespace {

constexpr uint32_t Id(const char (&s)[5])
{
    // Puts the first letter in the lowest byte, as LoadLe32 does with file bytes, so "RIFF" is
    // 0x46464952 and the two compare directly.
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

int HexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bounds the memory that a file full of tiny or empty chunks can claim for the index.
constexpr size_t kMaxChunks = 1u << 22;       // all streams together
constexpr uint32_t kMaxHeaderChunk = 1u << 20;  // header records are small

} // namespace

AviFile::~AviFile()
{
    Close();
}

void AviFile::Close()
{
    if (file_)
        fclose(file_);
    file_ = nullptr;
    size_ = 0;
    width_ = height_ = 0;
    microSecPerFrame_ = 0;
    declaredStreams_ = 0;
    haveMainHeader_ = haveMovie_ = false;
    streams_.clear();
}

bool AviFile::Open(const char* path)
{
    Close();
    if (!path)
        return false;
    FILE* f = FOpen(path, "rb");
    if (!f)
        return false;  // a missing movie is not worth a line: the caller reports it
    return Open(f, path);
}

// Takes over the handle: it is closed by Close or by a failed parse, so the caller must not close
// it. The name serves the log lines only.
bool AviFile::Open(FILE* file, const char* name)
{
    Close();
    if (!file)
        return false;
    file_ = file;
    name_ = name ? name : "";
    if (fseeko(file_, 0, SEEK_END) != 0)
        return Fail("cannot be read");
    const off_t end = ftello(file_);
    if (end < 0)
        return Fail("cannot be read");
    size_ = static_cast<uint64_t>(end);
    uint8_t h[12];
    // A file shorter than 12 bytes fails in ReadAt and gets the same message.
    if (!ReadAt(0, h, 12) || LoadLe32(h) != Id("RIFF") || LoadLe32(h + 8) != Id("AVI "))
        return Fail("is not an AVI file");
    // A RIFF size beyond the file is a cut-off file: read what is there.
    uint64_t riffEnd = 8 + static_cast<uint64_t>(LoadLe32(h + 4));
    if (riffEnd > size_)
        riffEnd = size_;
    // Starts behind the 12 bytes of RIFF id, size and form type. On failure the message is already
    // logged and the file closed.
    if (!ParseList(12, riffEnd, 0))
        return false;
    return Finish();
}

// Always returns false, so a parser can end with it in one statement. It empties streams_, so
// callers up the chain must return at once and not touch a stream again.
bool AviFile::Fail(const char* what)
{
    Log("AVI: %s %s", name_.c_str(), what);
    if (file_)
        fclose(file_);
    file_ = nullptr;
    streams_.clear();
    return false;
}

bool AviFile::ReadAt(uint64_t offset, void* out, uint32_t size)
{
    // Compares by subtraction, so a huge offset or size cannot wrap around and pass. Every read
    // seeks first, so no caller depends on the file position.
    if (offset > size_ || size > size_ - offset)
        return false;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    return size == 0 || fread(out, 1, size, file_) == size;
}

bool AviFile::ParseList(uint64_t begin, uint64_t end, int depth)
{
    uint64_t pos = begin;
    // Each chunk is an id, a size and the data. Fewer than 8 bytes left cannot hold another chunk
    // and end the walk quietly.
    while (pos + 8 <= end) {
        uint8_t h[12];
        if (!ReadAt(pos, h, 8))
            return Fail("cannot be read");
        const uint32_t id = LoadLe32(h);
        const uint64_t size = LoadLe32(h + 4);
        const uint64_t data = pos + 8;
        uint64_t stop = data + size;
        if (id == Id("LIST")) {
            // A list's size includes its 4-byte type, which is why the contents start at data + 4.
            if (size < 4 || !ReadAt(data, h + 8, 4))
                return Fail("has a damaged list");
            const uint32_t type = LoadLe32(h + 8);
            if (type == Id("movi")) {
                // The movie list of a cut-off file: keep the whole chunks.
                if (stop > end)
                    stop = end;
                if (!ParseMovie(data + 4, stop, 0))
                    return false;
                haveMovie_ = true;
            } else if (stop > end) {
                return Fail("has a list that runs past its end");
            } else if (type == Id("hdrl")) {
                if (!ParseHeaderList(data + 4, stop))
                    return false;
            } else if (depth < 4) {
                // Unknown lists are searched for nested ones; those nested too deep are stepped
                // over without an error, which bounds the recursion.
                if (!ParseList(data + 4, stop, depth + 1))
                    return false;
            }
        } else if (stop > end) {
            // A trailing chunk cut off by the end of the file (an index,
            // junk): nothing of it is needed.
            break;
        }
        // Chunks are padded to even lengths, and the size does not count the pad byte: a size of 5
        // takes 6 bytes.
        pos = stop + (size & 1);
    }
    return true;
}

bool AviFile::ParseHeaderList(uint64_t begin, uint64_t end)
{
    uint64_t pos = begin;
    while (pos + 8 <= end) {
        uint8_t h[12];
        if (!ReadAt(pos, h, 8))
            return Fail("cannot be read");
        const uint32_t id = LoadLe32(h);
        const uint64_t size = LoadLe32(h + 4);
        const uint64_t data = pos + 8;
        // Stricter than the movie list: a header that is cut off fails the file, since nothing can
        // be played without it.
        if (data + size > end)
            return Fail("has a header chunk that runs past its list");
        if (id == Id("avih")) {
            uint8_t a[40];
            if (size < 40 || !ReadAt(data, a, 40))
                return Fail("has a short main header");
            microSecPerFrame_ = LoadLe32(a);
            declaredStreams_ = LoadLe32(a + 24);
            // An oversized value, including a negative one read as unsigned, becomes 0 instead of
            // an error, because Finish replaces both sides with those of the first video stream.
            width_ = static_cast<int>(LoadLe32(a + 32) > static_cast<uint32_t>(kMaxSide) ? 0 : LoadLe32(a + 32));
            height_ = static_cast<int>(LoadLe32(a + 36) > static_cast<uint32_t>(kMaxSide) ? 0 : LoadLe32(a + 36));
            haveMainHeader_ = true;
        } else if (id == Id("LIST")) {
            if (size < 4 || !ReadAt(data, h + 8, 4))
                return Fail("has a damaged list");
            if (LoadLe32(h + 8) == Id("strl") && !ParseStreamList(data + 4, data + size))
                return false;
        }
        pos = data + size + (size & 1);
    }
    return true;
}

bool AviFile::ParseStreamList(uint64_t begin, uint64_t end)
{
    // A stream's place in streams_ is the number its movie chunks carry, so each stream list must
    // either add one entry or fail the file. Skipping one would shift all later streams.
    if (streams_.size() >= static_cast<size_t>(kMaxStreams))
        return Fail("has too many streams");
    AviStream s;
    // The format chunk can be read only once the stream type is known, so one that comes before
    // the header is ignored.
    bool header = false;
    uint64_t pos = begin;
    while (pos + 8 <= end) {
        uint8_t h[8];
        if (!ReadAt(pos, h, 8))
            return Fail("cannot be read");
        const uint32_t id = LoadLe32(h);
        const uint32_t size = LoadLe32(h + 4);
        const uint64_t data = pos + 8;
        if (data + size > end)
            return Fail("has a stream chunk that runs past its list");
        if (id == Id("strh")) {
            uint8_t a[48];
            if (size < 48 || !ReadAt(data, a, 48))
                return Fail("has a short stream header");
            s.type = LoadLe32(a);
            s.handler = LoadLe32(a + 4);
            s.scale = LoadLe32(a + 20);
            s.rate = LoadLe32(a + 24);
            s.start = LoadLe32(a + 28);
            s.length = LoadLe32(a + 32);
            s.sampleSize = LoadLe32(a + 44);
            header = true;
        } else if (id == Id("strf") && header && s.type == kAviVideo) {
            if (size < 40 || size > kMaxHeaderChunk)
                return Fail("has a damaged picture format");
            std::vector<uint8_t> f(size);
            if (!ReadAt(data, f.data(), size))
                return Fail("cannot be read");
            const uint32_t infoSize = LoadLe32(f.data());
            const int32_t w = static_cast<int32_t>(LoadLe32(f.data() + 4));
            const int32_t hgt = static_cast<int32_t>(LoadLe32(f.data() + 8));
            AviBitmapFormat& b = s.bitmap;
            // The range is checked before the sign is dropped below, so negating the height cannot
            // overflow.
            if (w <= 0 || w > kMaxSide || hgt == 0 || hgt < -kMaxSide || hgt > kMaxSide)
                return Fail("has a picture size out of range");
            b.width = w;
            // A negative height marks rows stored from the top: -240 becomes height 240 with
            // topDown set.
            b.height = hgt < 0 ? -hgt : hgt;
            b.topDown = hgt < 0;
            b.bitCount = LoadLe16(f.data() + 14);
            b.compression = LoadLe32(f.data() + 16);
            // Other depths and compressions leave the palette empty.
            if (b.bitCount == 8 && b.compression == 0) {
                uint32_t colours = LoadLe32(f.data() + 32);
                // Zero stands for the full 256 colours of an 8-bit picture.
                if (colours == 0)
                    colours = 256;
                const uint32_t at = infoSize >= 40 ? infoSize : 40;
                // The offset is tested before the subtraction, which would wrap otherwise. With
                // 1064 bytes and the palette at 40, (1064 - 40) / 4 = 256 colours just fit.
                if (colours > 256 || at > size || (size - at) / 4 < colours)
                    return Fail("has a damaged palette");
                for (uint32_t i = 0; i < colours; ++i)
                    b.palette.push_back(LoadLe32(f.data() + at + 4 * i) & 0xFFFFFFu);
            }
        } else if (id == Id("strf") && header && s.type == kAviAudio) {
            uint8_t a[16];
            // A format shorter than a PCM record leaves the stream unplayable.
            if (size >= 16 && ReadAt(data, a, 16)) {
                s.audio.formatTag = LoadLe16(a);
                s.audio.channels = LoadLe16(a + 2);
                s.audio.samplesPerSec = LoadLe32(a + 4);
                s.audio.avgBytesPerSec = LoadLe32(a + 8);
                s.audio.blockAlign = LoadLe16(a + 12);
                s.audio.bitsPerSample = LoadLe16(a + 14);
            } else {
                s.audio.formatTag = 0;
            }
        }
        pos = data + size + (size & 1);
    }
    if (!header)
        return Fail("has a stream without header");
    // TimeToSample divides by the scale, and a zero rate would put every time at sample 0.
    if (s.scale == 0 || s.rate == 0)
        return Fail("has a stream without rate");
    // The stream is kept to hold its number; the cleared tag makes AviAudioReader::Open refuse it.
    if (s.type == kAviAudio && (s.audio.blockAlign == 0 || s.audio.formatTag != AudioFormat::kPcm))
        s.audio.formatTag = 0;  // unplayable; the picture still plays
    streams_.push_back(std::move(s));
    return true;
}

bool AviFile::ParseMovie(uint64_t begin, uint64_t end, int depth)
{
    uint64_t pos = begin;
    // Counts over all streams, including chunks filed by an enclosing call, so the limit holds for
    // the whole file.
    size_t total = 0;
    for (const AviStream& s : streams_)
        total += s.chunks.size();
    while (pos + 8 <= end) {
        uint8_t h[12];
        if (!ReadAt(pos, h, 8))
            return Fail("cannot be read");
        const uint32_t id = LoadLe32(h);
        const uint32_t size = LoadLe32(h + 4);
        const uint64_t data = pos + 8;
        if (data + size > end)
            break;  // cut off: the chunks before it still play
        if (id == Id("LIST")) {
            // Record lists only group chunks, so their contents are filed as if they stood in the
            // movie list itself. Other lists are stepped over.
            if (size >= 4 && depth < 2 && ReadAt(data, h + 8, 4) && LoadLe32(h + 8) == Id("rec ")) {
                if (!ParseMovie(data + 4, data + size, depth + 1))
                    return false;
                // The nested call filed chunks of its own, so the old total is out of date.
                total = 0;
                for (const AviStream& s : streams_)
                    total += s.chunks.size();
            }
        } else {
            const int hi = HexDigit(h[0]);
            const int lo = HexDigit(h[1]);
            const char kind[3] = {static_cast<char>(h[2]), static_cast<char>(h[3]), 0};
            // The first two characters are the stream number in hex: "01wb" is sound of stream 1,
            // "1Fwb" of stream 31. Ids that do not start with two hex digits give -1 and are
            // skipped.
            const int n = hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
            if (n >= 0 && n < static_cast<int>(streams_.size())) {
                AviStream& s = streams_[static_cast<size_t>(n)];
                // The kind must agree with the stream's type, so palette changes and mislabelled
                // chunks never reach a decoder as frames or sound.
                const bool picture = s.type == kAviVideo && (strcmp(kind, "db") == 0 || strcmp(kind, "dc") == 0);
                const bool sound = s.type == kAviAudio && strcmp(kind, "wb") == 0;
                if (picture || sound) {
                    if (++total > kMaxChunks)
                        return Fail("has too many chunks");
                    s.chunks.push_back(AviChunk{data, size});
                }
            }
        }
        pos = data + size + (size & 1);
    }
    return true;
}

bool AviFile::Finish()
{
    if (!haveMainHeader_)
        return Fail("has no main header");
    if (!haveMovie_)
        return Fail("has no movie list");
    bool picture = false;
    for (AviStream& s : streams_) {
        const uint64_t found = s.chunks.size();
        if (s.type == kAviAudio) {
            uint64_t blocks = 0;
            // chunkStart runs parallel to chunks and holds the first block of each; AviAudioReader
            // searches it. With 4-byte blocks, sizes 4000, 4002 and 4000 give starts 0, 1000, 2000
            // and 3000 blocks: a partial block at a chunk's end is not counted.
            s.chunkStart.reserve(s.chunks.size());
            for (const AviChunk& c : s.chunks) {
                s.chunkStart.push_back(blocks);
                if (s.audio.blockAlign)
                    blocks += c.size / s.audio.blockAlign;
            }
            // The declared length may shorten a stream but never lengthen it, so positions below
            // it are backed by chunks that were found. A declared 0 means use what was found.
            if (s.length == 0 || s.length > blocks)
                s.length = static_cast<uint32_t>(blocks > 0xFFFFFFFFu ? 0xFFFFFFFFu : blocks);
        } else {
            if (s.length == 0 || s.length > found)
                s.length = static_cast<uint32_t>(found);
        }
        if (s.type == kAviVideo && !picture) {
            // Frames are as big as their format says, whatever the main
            // header claims.
            picture = true;
            width_ = s.bitmap.width;
            height_ = s.bitmap.height;
        }
    }
    return true;
}

const AviStream* AviFile::GetStream(int index) const
{
    if (index < 0 || index >= static_cast<int>(streams_.size()))
        return nullptr;
    // Points into streams_, so it is valid only until the file is closed or another one opened.
    return &streams_[static_cast<size_t>(index)];
}

int AviFile::FindStream(uint32_t type) const
{
    for (size_t i = 0; i < streams_.size(); ++i)
        if (streams_[i].type == type)
            return static_cast<int>(i);
    return -1;
}

long AviFile::TimeToSample(int stream, long ms) const
{
    const AviStream* s = GetStream(stream);
    if (!s || ms < 0)
        return -1;
    // Rate over scale is samples per second, rounded down: at 30000 / 1001, 1001 ms gives sample
    // 30. The result counts from the stream's own start, so with a start of 5 that is index 25.
    // Times before the start or past the end give -1.
    const uint64_t sample =
        static_cast<uint64_t>(ms) * s->rate / (static_cast<uint64_t>(s->scale) * 1000u);
    if (sample < s->start)
        return -1;
    const uint64_t index = sample - s->start;
    return index < s->length ? static_cast<long>(index) : -1;
}

bool AviFile::ReadChunk(int stream, uint32_t chunk, std::vector<uint8_t>* out)
{
    // Cleared first, so a failed call leaves the buffer empty. An empty chunk also leaves it empty
    // but returns true, so callers need the result to tell the two apart.
    out->clear();
    const AviStream* s = GetStream(stream);
    if (!file_ || !s || chunk >= s->chunks.size())
        return false;
    const AviChunk& c = s->chunks[chunk];
    out->resize(c.size);
    if (!ReadAt(c.offset, out->data(), c.size)) {
        out->clear();
        return false;
    }
    return true;
}

} // namespace pl
