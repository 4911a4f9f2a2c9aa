/*
 * Reads TGA pictures of the colour-mapped, true-colour and grey types, raw or run-length packed,
 * and writes true-colour ones. Load collects the first objection to the header in one place and
 * refuses the file before creating any pixels; after that it fills the palette, reads the pixels
 * and puts the top row first. Save converts the object itself to a format it can write, then goes
 * through a temporary file. Reading and writing share the base class's open file and its failure
 * flag, so that flag is tested before data is used.
 */
#include "ek/render/image/GtTga.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Log.h"

namespace {
struct TgaHeader {
    int idLength;
    int mapType;
    int imageType;
    int mapFirst;
    int mapLength;
    int mapEntryBits;
    int width;
    int height;
    int depth;
    int descriptor;
};
} // namespace

GtTga::GtTga() = default;
GtTga::~GtTga() = default;

// Treats the picture as one sequence of pixels, so a packet may cross from one row to the next.
// The low seven bits of the header hold the count less one and the top bit marks a repeat: 0x83 is
// one pixel four times, 0x03 four literal pixels.
bool GtTga::ReadPacked(uint8_t* out, int count, int bytes)
{
    int filled = 0;
    uint8_t pixel[4];
    while (filled < count) {
        int header = ReadChar();
        if (readFailed)
            return false;
        int n = std::min((header & 0x7F) + 1, count - filled);  // the last packet may run past the end
        if (header & 0x80) {
            ReadBlock(pixel, bytes);
            for (int i = 0; i < n; ++i)
                std::memcpy(out + int64_t(filled + i) * bytes, pixel, size_t(bytes));
        } else {
            ReadBlock(out + int64_t(filled) * bytes, n * bytes);
        }
        if (readFailed)
            return false;
        filled += n;
    }
    return true;
}

bool GtTga::Load(const char* path)
{
    if (!OpenReader(path))
        return false;
    // A file that cannot be opened leaves the earlier picture alone; a header refused after this
    // point leaves none.
    Free();
    uint8_t h[18];
    ReadBlock(h, 18);
    // Fields are picked from the bytes one by one, so the struct's padding and the machine's byte
    // order do not matter.
    TgaHeader hd{h[0], h[1], h[2], pl::LoadLe16(h + 3), pl::LoadLe16(h + 5), h[7],
                 pl::LoadLe16(h + 12), pl::LoadLe16(h + 14), h[16], h[17]};
    const char* why = nullptr;
    GT_FMT fmt = GT_FMT_NONE;
    int type = hd.imageType;
    bool packed = type == 9 || type == 10 || type == 11;
    // Entry sizes round up to whole bytes: 15 bits take 2. The map's size counts even when unused,
    // as the pixels come after it.
    int64_t mapBytes = hd.mapType ? int64_t(hd.mapLength) * ((hd.mapEntryBits + 7) / 8) : 0;
    if (readFailed)
        why = "shorter than its header";
    else if (hd.width == 0 || hd.height == 0)
        why = "an empty picture";
    else if (hd.width > 16384 || hd.height > 16384)
        why = "a picture too large to load";
    else if (type == 1 || type == 9) {
        if (!hd.mapType || hd.mapEntryBits != 24)
            why = "a colour-mapped picture without a 24-bit colour map";
        else if (hd.mapLength > 256 || hd.depth != 8)
            why = "a colour map that 8-bit indices cannot address";
        else
            fmt = GT_FMT_P8;
    } else if (type == 2 || type == 10) {
        fmt = hd.depth == 16 ? GT_FMT_RGB565 : hd.depth == 24 ? GT_FMT_BGR888 : hd.depth == 32 ? GT_FMT_ARGB8888 : GT_FMT_NONE;
        if (fmt == GT_FMT_NONE)
            why = "an unsupported pixel depth";
    } else if (type == 3 || type == 11) {
        if (hd.depth != 8)
            why = "an unsupported grey depth";
        else
            fmt = GT_FMT_P8;
    } else {
        why = "an unsupported image type";
    }
    if (!why && 18 + hd.idLength + mapBytes > GetSize())
        why = "an image id or colour map past the end of the file";
    // The pixels the header asks for must fit what the file can hold (a
    // run-length packet of one repeated pixel gives at most 128), checked
    // before any of them is made.
    const int64_t pixels = int64_t(hd.width) * hd.height;
    // Declared out here because why may point into it until the message is logged.
    std::string tooLarge;
    if (!why) {
        const int64_t bytes = GtGetFormatInfo(fmt).bytesPerPixel;
        // For 640 x 480 at 24 bits that is 2400 packets of 4 bytes, 9600 in all, against 921600
        // unpacked.
        const int64_t least = packed ? (pixels + 127) / 128 * (1 + bytes) : pixels * bytes;
        const int64_t room = int64_t(GetSize()) - (18 + hd.idLength + mapBytes);
        if (pixels > kMaxFilePixels) {
            tooLarge = "a picture of " + std::to_string(hd.width) + " x " + std::to_string(hd.height) +
                       " pixels, more than a picture file may hold";
            why = tooLarge.c_str();
        } else if (least > room) {
            tooLarge = "the file holds fewer bytes than its " + std::to_string(hd.width) + " x " +
                       std::to_string(hd.height) + " pixels need";
            why = tooLarge.c_str();
        }
    }
    if (why) {
        pl::Log("GtTga: %s: %s", path, why);
        CloseReader();
        return false;
    }

    SetPos(18 + hd.idLength);
    if (!Create(hd.width, hd.height, fmt)) {
        CloseReader();
        return false;
    }
    if (type == 1 || type == 9) {
        // Indices past the end of the file's map show as black.
        std::fill(palette, palette + 256, 0u);
        paletteEntries = hd.mapLength;
        for (int i = 0; i < hd.mapLength; ++i) {
            uint8_t e[3];
            ReadBlock(e, 3);
            // The map stores blue, green, red.
            palette[i] = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
    } else {
        // A colour map on a true-colour or grey picture is not used.
        SetPos(int(18 + hd.idLength + mapBytes));
        // Grey pixels become indices into a ramp in which entry i is grey level i.
        if (type == 3 || type == 11)
            for (int i = 0; i < 256; ++i)
                palette[i] = uint32_t(i) << 16 | uint32_t(i) << 8 | uint32_t(i);
    }
    int bytes = GtGetFormatInfo(fmt).bytesPerPixel;
    int count = hd.width * hd.height;
    bool ok = packed ? ReadPacked(level[0], count, bytes) : ReadBlock(level[0], count * bytes);
    ok = ok && !readFailed;
    CloseReader();
    if (!ok) {
        pl::Log("GtTga: %s: the file ends inside its pixels", path);
        Free();
        return false;
    }
    if (type == 1 || type == 9) {
        // File indices count from mapFirst, while the palette was filled from 0: with mapFirst 16,
        // pixel 18 becomes 2.
        uint8_t first = uint8_t(hd.mapFirst);
        for (int i = 0; i < count; ++i)
            level[0][i] = uint8_t(level[0][i] - first);
    }
    // Without bit 0x20 the rows are stored from the bottom up, so they are turned over.
    if (!(hd.descriptor & 0x20))
        Flip(false, true);
    return true;
}

bool GtTga::Save(const char* path)
{
    if (!path)
        return false;
    GT_FMT fmt;
    // The 32-bit format is tried only if the conversion to 24 bits is refused.
    if (Convert(GT_FMT_BGR888, false))
        fmt = GT_FMT_BGR888;
    else if (Convert(GT_FMT_ARGB8888, false))
        fmt = GT_FMT_ARGB8888;
    else
        return false;
    std::string temp = std::string(path) + ".$$$";
    if (!OpenWriter(temp.c_str()))
        return false;
    uint8_t h[18] = {};
    h[2] = 2;
    // Sizes go low byte first: 640 is 0x0280, written as 0x80, 0x02.
    h[12] = uint8_t(width);
    h[13] = uint8_t(width >> 8);
    h[14] = uint8_t(height);
    h[15] = uint8_t(height >> 8);
    h[16] = fmt == GT_FMT_BGR888 ? 24 : 32;
    h[17] = 0x20;
    WriteBlock(h, 18);
    WriteBlock(level[0], GetImageSize(0));
    // CloseWriter runs as an argument, so the temporary file is closed, and its result known,
    // before CommitFile starts.
    return CommitFile(temp.c_str(), path, CloseWriter());
}

void GtTga::WritePacked()
{
    if (levels == 0 || (format != GT_FMT_BGR888 && format != GT_FMT_ARGB8888 && format != GT_FMT_RGB888))
        return;
    int b = GtGetFormatInfo(format).bytesPerPixel;
    int n = width * height;
    const uint8_t* p = level[0];
    auto same = [p, b](int i, int j) { return std::memcmp(p + int64_t(i) * b, p + int64_t(j) * b, size_t(b)) == 0; };
    // Counts equal pixels from i on, up to 127, so the largest header byte is 0xFE.
    auto runAt = [&](int i) {
        int r = 1;
        while (i + r < n && r < 127 && same(i, i + r))
            ++r;
        return r;
    };
    int i = 0;
    while (i < n) {
        int run = runAt(i);
        if (run >= 3) {
            WriteChar(uint8_t(0x80 | (run - 1)));
            WriteBlock(p + int64_t(i) * b, b);
            i += run;
            continue;
        }
        int start = i;
        // Literals go on until a run of three or more begins, so short repeats stay inside the
        // packet. For A B B C C C the output is 0x02 with A B B, then 0x82 with C.
        while (i < n && i - start < 127 && (i == start || runAt(i) < 3))
            ++i;
        WriteChar(uint8_t(i - start - 1));
        WriteBlock(p + int64_t(start) * b, (i - start) * b);
    }
}
