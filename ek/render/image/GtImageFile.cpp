// ".gti" files: magic "GtIm", version 4, then tagged blocks (u32 tag, u32
// length, body) up to the end of the file. All values little-endian.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ek/render/image/GtImage.h"
#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpFile.h"
#include "platform/sys/ByteOrder.h"
#include "platform/sys/Log.h"
#include "platform/sys/Path.h"

namespace {
// Four characters as the little-endian u32 a file holds them as.
constexpr uint32_t Tag(const char (&s)[5])
{
    // The cast to uint8_t comes before the widening, so that a character above 0x7F cannot spread
    // sign bits over the others. The first character lands in the lowest byte: "CRC0" becomes
    // 0x30435243.
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}
constexpr uint32_t kMagic = Tag("GtIm");
constexpr uint32_t kTagCrc = Tag("CRC0");
constexpr uint32_t kTagImage = Tag("Imag");
constexpr uint32_t kVersion = 4;
constexpr int kHeaderSize = 8;
constexpr int kMaxSide = 16384;

// Tells where a block lies without holding its contents. Offsets count from the start of the file,
// and body lies just past the 8 bytes of tag and length.
struct Block {
    uint32_t tag;
    int body;    // offset of the body
    int length;  // bytes of the body
};

// True when the open file starts with the magic and version 4.
bool ReadHeader(KpFile& file)
{
    uint8_t b[kHeaderSize];
    // Reads from the file directly rather than through ReadBlock, so a file that is too short
    // gives false without setting readFailed.
    file.Seek(0, 0);
    return file.Read(b, kHeaderSize, 1) == 1 && pl::LoadLe32(b) == kMagic && pl::LoadLe32(b + 4) == kVersion;
}

// Lists the blocks of an open ".gti" file. False, with one log line, when a
// block header or body runs past the end of the file; `blocks` then holds
// the sound blocks before it.
bool ListBlocks(KpFile& file, const char* path, std::vector<Block>& blocks)
{
    blocks.clear();
    int64_t size = file.GetSize();
    int64_t pos = kHeaderSize;
    // A file that ends right after its header has no blocks and still counts as sound.
    while (pos < size) {
        uint8_t b[8];
        if (size - pos < 8) {
            pl::Log("GtImage: %s: damaged block header at offset %lld", path, (long long)pos);
            return false;
        }
        file.Seek(int(pos), 0);
        if (file.Read(b, 8, 1) != 1) {
            pl::Log("GtImage: %s: cannot read the block at offset %lld", path, (long long)pos);
            return false;
        }
        uint32_t length = pl::LoadLe32(b + 4);
        // The length is compared with what is left, in 64 bits, so a huge value cannot wrap
        // around. In a 40-byte file a block at offset 20 may have 40 - 20 - 8 = 12 bytes at most.
        if (int64_t(length) > size - pos - 8) {
            pl::Log("GtImage: %s: block of %u bytes at offset %lld runs past the end of the file", path,
                    length, (long long)pos);
            return false;
        }
        blocks.push_back({pl::LoadLe32(b), int(pos + 8), int(length)});
        pos += 8 + int64_t(length);
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// Streams

bool GtImage::OpenReader(const char* path)
{
    CloseReader();
    if (!path)
        return false;
    reader = new KpFile(path, EkGetPackageList(), KPFILE_NORMAL);
    // CloseReader leaves the flag as it is, so a failure in an earlier file has to be forgotten
    // here.
    readFailed = false;
    if (!reader->IsValid()) {
        CloseReader();
        return false;
    }
    return true;
}

void GtImage::CloseReader()
{
    delete reader;
    reader = nullptr;
}

bool GtImage::OpenWriter(const char* path)
{
    if (writer)
        CloseWriter();
    writer = pl::FOpen(path, "wb");
    writeFailed = false;
    return writer != nullptr;
}

bool GtImage::CloseWriter()
{
    if (!writer)
        return false;
    // Buffered bytes can still be lost at the flush or the close, so both are checked along with
    // the failures WriteBlock noted. The file is closed even when something went wrong before.
    bool ok = !writeFailed && std::fflush(writer) == 0 && !std::ferror(writer);
    if (std::fclose(writer) != 0)
        ok = false;
    writer = nullptr;
    return ok;
}

bool GtImage::ReadBlock(void* buffer, int size)
{
    if (size <= 0)
        return true;
    if (!reader || reader->Read(buffer, unsigned(size), 1) != 1) {
        // Zeros keep ReadInt and its kin from returning uninitialised bytes. The flag stays set
        // until the next OpenReader, so callers can do many reads and check once at the end, as
        // LoadAs and WriteGti do.
        std::memset(buffer, 0, size_t(size));
        readFailed = true;
        return false;
    }
    return true;
}

uint32_t GtImage::ReadInt()
{
    uint8_t b[4];
    ReadBlock(b, 4);
    return pl::LoadLe32(b);
}

uint16_t GtImage::ReadShort()
{
    uint8_t b[2];
    ReadBlock(b, 2);
    return pl::LoadLe16(b);
}

uint8_t GtImage::ReadChar()
{
    uint8_t b[1];
    ReadBlock(b, 1);
    return b[0];
}

int GtImage::GetPos() { return reader ? int(reader->Tell()) : 0; }
void GtImage::SetPos(int position)
{
    if (reader)
        reader->Seek(position, 0);
}
// Clamped so that a size of 2 GB or more does not turn negative.
int GtImage::GetSize() { return reader ? int(std::min<unsigned>(reader->GetSize(), 0x7FFFFFFF)) : 0; }

void GtImage::WriteBlock(const void* buffer, int size)
{
    if (!writer || size <= 0)
        return;
    if (std::fwrite(buffer, 1, size_t(size), writer) != size_t(size))
        writeFailed = true;
}

void GtImage::WriteInt(uint32_t v)
{
    uint8_t b[4];
    pl::StoreLe32(b, v);
    WriteBlock(b, 4);
}

void GtImage::WriteShort(uint16_t v)
{
    uint8_t b[2];
    pl::StoreLe16(b, v);
    WriteBlock(b, 2);
}

void GtImage::WriteChar(uint8_t v) { WriteBlock(&v, 1); }

void GtImage::CopyInt() { WriteInt(ReadInt()); }
void GtImage::CopyShort() { WriteShort(ReadShort()); }
void GtImage::CopyChar() { WriteChar(ReadChar()); }

void GtImage::CopyBlock(int size)
{
    uint8_t chunk[65536];
    while (size > 0) {
        int n = std::min(size, int(sizeof chunk));
        // A failed read still writes n bytes, as zeros, so the output keeps the length its block
        // header announced; readFailed then makes WriteGti discard the new file. 150000 bytes go
        // as 65536, 65536 and 18928.
        ReadBlock(chunk, n);
        WriteBlock(chunk, n);
        size -= n;
    }
}

// ---------------------------------------------------------------------------
// Reading

bool GtImage::IsValid(const char* path)
{
    if (!path)
        return false;
    KpFile file(path, EkGetPackageList(), KPFILE_NORMAL);
    // Looks at the eight header bytes only; CheckGti also walks the blocks.
    return file.IsValid() && ReadHeader(file);
}

bool GtImage::CheckGti(const char* path)
{
    if (!path)
        return false;
    KpFile file(path, EkGetPackageList(), KPFILE_NORMAL);
    if (!file.IsValid())
        return false;
    if (!ReadHeader(file)) {
        pl::Log("GtImage: %s: not a version 4 \".gti\" file", path);
        return false;
    }
    std::vector<Block> blocks;
    return ListBlocks(file, path, blocks);
}

uint32_t GtImage::LoadChecksum(const char* path)
{
    if (!path)
        return 0;
    uint32_t crc = 0;
    {
        KpFile file(path, EkGetPackageList(), KPFILE_NORMAL);
        if (!file.IsValid() || !ReadHeader(file))
            return 0;
        std::vector<Block> blocks;
        if (!ListBlocks(file, path, blocks))
            return 0;
        for (const Block& block : blocks) {
            // Of several checksum blocks the last readable one counts, and a stored 0 is treated
            // like none at all.
            if (block.tag != kTagCrc || block.length < 4)
                continue;
            uint8_t b[4];
            file.Seek(block.body, 0);
            if (file.Read(b, 4, 1) == 1)
                crc = pl::LoadLe32(b);
        }
    }
    if (crc)
        return crc;
    GtImage image;
    // The checksum argument must be false: LoadAs calls this method when it is asked for a missing
    // checksum, and the two would call each other without end.
    if (!image.LoadAs(path, GT_FMT_ARGB8888, false, true))
        return 0;
    return image.GetChecksum();
}

bool GtImage::LoadAs(const char* path, GT_FMT wanted, bool wantChecksum, bool convert)
{
    if (!OpenReader(path))
        return false;
    std::vector<Block> blocks;
    if (!ReadHeader(*reader)) {
        pl::Log("GtImage: %s: not a version 4 \".gti\" file", path);
        CloseReader();
        return false;
    }
    if (!ListBlocks(*reader, path, blocks)) {
        CloseReader();
        return false;
    }
    uint32_t crc = 0;
    const Block* found = nullptr;
    for (const Block& block : blocks) {
        if (block.tag == kTagCrc && block.length >= 4) {
            SetPos(block.body);
            crc = ReadInt();
        } else if (block.tag == kTagImage && block.length >= 4) {
            // An image body begins with its format, so the scan can pick a block without reading
            // further. Of several blocks in the wanted format the last one is taken.
            SetPos(block.body);
            if (ReadInt() == uint32_t(wanted))
                found = &block;
        }
    }
    if (!found) {
        CloseReader();
        if (!convert)
            return false;
        // ARGB8888 is tried before RGB888 as the source of the conversion. Both calls pass convert
        // as false, so the recursion stops after one step.
        if (!LoadAs(path, GT_FMT_ARGB8888, false, false) && !LoadAs(path, GT_FMT_RGB888, false, false))
            return false;
        return Convert(wanted, true);
    }

    // The five u32 fields before the palette take 20 bytes.
    if (found->length < 20) {
        pl::Log("GtImage: %s: an image block shorter than its fields", path);
        CloseReader();
        return false;
    }
    SetPos(found->body);
    // Initialisers in one declaration run from left to right, so this is also the order of the
    // fields in the file.
    uint32_t fmt = ReadInt(), w = ReadInt(), h = ReadInt(), entries = ReadInt(), count = ReadInt();
    const char* why = nullptr;
    int64_t needed = 0;
    // The tests build on each other: count is known to be 1 to 9 before it serves as a shift. The
    // smallest level must keep a pixel on each side, so 8 x 8 allows a count of 4, since 8 >> 3 is
    // 1, but not 5.
    if (!GtIsValidFormat(int(fmt)) || GtGetFormatInfo(int(fmt)).bitsPerPixel == 0)
        why = "a pixel format without pixels";
    else if (w < 1 || h < 1 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide))
        why = "an impossible size";
    else if (count < 1 || count > uint32_t(kMaxLevels) || (w >> (count - 1)) == 0 || (h >> (count - 1)) == 0)
        why = "an impossible mip level count";
    else if (entries > uint32_t(std::max(GetPaletteSize(GT_FMT(fmt)), 0)))
        why = "too many palette entries for its format";
    else {
        // P8 at 16 x 16 with 256 entries and one level needs 20 + 1024 + 256 = 1300 bytes. Testing
        // this before allocating ties the size of the buffers to bytes the block really has.
        needed = 20 + 4 * int64_t(entries);
        for (uint32_t n = 0; n < count; ++n)
            needed += LevelBytes(int(w), int(h), GT_FMT(fmt), int(n));
        if (needed > found->length)
            why = "an image block shorter than its pixels";
    }
    if (why) {
        pl::Log("GtImage: %s: %s", path, why);
        CloseReader();
        return false;
    }

    // Up to here a rejected file leaves the current picture as it was; from here on the old one is
    // gone.
    Free();
    format = GT_FMT(fmt);
    width = int(w);
    height = int(h);
    levels = int(count);
    paletteEntries = int(entries);
    if (GetPaletteSize(format)) {
        palette = NewPalette(format, paletteEntries);
        for (int i = 0; i < paletteEntries; ++i)
            palette[i] = ReadInt();
    }
    // The levels lie end to end in the file as Merge lays them out in memory, so one read fills
    // them all and a loaded picture starts out merged.
    int total = GetImageSize(-kMaxLevels);
    uint8_t* block = new uint8_t[size_t(total)];
    ReadBlock(block, total);
    merged = true;
    for (int n = 0, offset = 0; n < levels; ++n) {
        level[n] = block + offset;
        offset += GetImageSize(n);
    }
    // Has to come after Free, which clears the checksum.
    checksum = crc;
    bool failed = readFailed;
    CloseReader();
    if (failed) {
        pl::Log("GtImage: %s: the file ended inside its image block", path);
        Free();
        return false;
    }
    if (wantChecksum && checksum == 0) {
        pl::Log("Performance: %s doesn't contain a saved checksum, generating.\n", path);
        checksum = LoadChecksum(path);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing

bool GtImage::Save(const char* path)
{
    if (format == GT_FMT_NONE)
        return false;
    return WriteGti(path, true);
}

bool GtImage::SaveChecksum(const char* path)
{
    if (levels == 0)
        return false;
    GetChecksum();
    return WriteGti(path, false);
}

// Writes a ".gti" at path. An existing ".gti" there is copied block by block.
// The new file goes to path + ".$$$" and replaces path only once every byte
// is written, so a failed write never loses the old file. With imageBlock the
// file gets this image's "Imag" block (replacing one of the same format) and,
// for ARGB8888, a fresh "CRC0"; without it only the checksum is rewritten.
bool GtImage::WriteGti(const char* path, bool imageBlock)
{
    if (!path)
        return false;
    std::string temp = std::string(path) + ".$$$";
    std::vector<Block> blocks;
    // A file that cannot be opened or has another header counts as having no blocks, and the
    // result is then a fresh file. Otherwise the reader stays open for the copy loop.
    if (OpenReader(path) && ReadHeader(*reader))
        ListBlocks(*reader, path, blocks);  // a damaged tail is left behind
    else
        CloseReader();
    if (!OpenWriter(temp.c_str())) {
        pl::Log("GtImage: cannot create %s", temp.c_str());
        CloseReader();
        return false;
    }
    WriteInt(kMagic);
    WriteInt(kVersion);
    // A save in any other format writes no checksum, and the loop below drops the old one too.
    // LoadChecksum then computes it from the pixels.
    if (!imageBlock || format == GT_FMT_ARGB8888) {
        GetChecksum();
        WriteInt(kTagCrc);
        WriteInt(4);
        WriteInt(checksum);
    }
    for (const Block& block : blocks) {
        if (block.tag == kTagCrc)
            continue;
        if (imageBlock && block.tag == kTagImage && block.length >= 4) {
            SetPos(block.body);
            if (ReadInt() == uint32_t(format))
                continue;
        }
        // Goes back to the start of the body, because the format test may have read four bytes of
        // it.
        SetPos(block.body);
        WriteInt(block.tag);
        WriteInt(uint32_t(block.length));
        CopyBlock(block.length);
    }
    bool readOk = !readFailed;
    // The old file has to be closed before CommitFile renames over it, as Windows can refuse to
    // replace an open file.
    CloseReader();

    if (imageBlock) {
        WriteInt(kTagImage);
        // Must equal the bytes written after it, since ListBlocks finds the next block by this
        // length. A 2 x 2 ARGB8888 picture with one level gives 20 + 0 + 16 = 36.
        WriteInt(uint32_t(20 + 4 * paletteEntries + GetImageSize(-kMaxLevels)));
        WriteInt(uint32_t(format));
        WriteInt(uint32_t(width));
        WriteInt(uint32_t(height));
        WriteInt(uint32_t(paletteEntries));
        WriteInt(uint32_t(levels));
        for (int i = 0; i < paletteEntries; ++i)
            WriteInt(palette[i]);
        for (int n = 0; n < levels; ++n)
            WriteBlock(level[n], GetImageSize(n));
    }

    // CloseWriter stands first so that it runs even after a read error; the temporary file should
    // be closed before it is renamed or removed.
    bool written = CloseWriter() && readOk;
    return CommitFile(temp.c_str(), path, written);
}

bool GtImage::CommitFile(const char* temp, const char* path, bool written)
{
    if (!written) {
        pl::Log("GtImage: writing %s failed; %s is left as it was", temp, path);
        pl::RemoveFile(temp);
        return false;
    }
    // The old file stays in place until this rename, so a failure here costs only the temporary
    // file.
    if (!pl::RenameFile(temp, path)) {
        pl::Log("GtImage: cannot replace %s", path);
        pl::RemoveFile(temp);
        return false;
    }
    return true;
}
