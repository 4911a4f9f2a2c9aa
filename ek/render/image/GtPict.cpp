/*
 * Decodes a Softimage picture from a chunk stream into interleaved 8-bit pixels. Load checks the
 * header, lets ReadChannels collect the packet list, and compares the size with the file before it
 * allocates. It then walks the scanlines from top to bottom, handing each listed packet to
 * ReadPacked or ReadRaw, which write just their own bytes of a pixel. The pixels are built in a
 * local image that is taken over at the very end, so a failed load leaves the object's earlier
 * picture alone.
 */
#include "ek/render/image/GtPict.h"

#include <algorithm>

#include "ek/scene/file/EkChunkReadStream.h"
#include "platform/sys/Log.h"

namespace {
constexpr uint32_t kPicMagic = 0x5380F634u;
constexpr uint32_t kPicId = 0x50494354u;  // "PICT"
constexpr int kMaxChannels = 8;
// Masks are compared as whole values: 0xF0, colour and alpha in one packet, equals neither
// constant, and a picture with that packet alone is refused.
constexpr int kMaskRGB = 0xE0;
constexpr int kMaskAlpha = 0x10;
} // namespace

GtPict::GtPict() = default;
GtPict::~GtPict() = default;

bool GtPict::ReadChannels(EkChunkReadStream& in, std::vector<Channel>& channels)
{
    channels.clear();
    Channel c;
    do {
        // Stops a damaged list that keeps chaining: a ninth entry is refused before it is read.
        if (int(channels.size()) == kMaxChannels)
            return false;
        c.chained = int(in.ReadChar());
        c.size = int(in.ReadChar());
        c.type = int(in.ReadChar());
        c.mask = int(in.ReadChar());
        channels.push_back(c);
    } while (c.chained != 0 && in.IsValid());
    return in.IsValid();
}

// The stream is checked once, after the loop, so on failure the output may hold meaningless bytes
// and the caller has to discard it.
bool GtPict::ReadRaw(EkChunkReadStream& in, uint8_t* out, int count, int stride, const int* offsets, int components)
{
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < components; ++k)
            out[int64_t(i) * stride + offsets[k]] = uint8_t(in.ReadChar());
    return in.IsValid();
}

// Fills exactly one scanline from runs led by a control byte: 0 to 127 means c + 1 literal pixels,
// 129 to 255 means c - 127 copies of one pixel, and 128 puts a 16-bit count before the pixel. So 2
// brings three literals and 130 three copies. At most four components fit the buffer.
bool GtPict::ReadPacked(EkChunkReadStream& in, uint8_t* out, int count, int stride, const int* offsets,
                        int components)
{
    int done = 0;
    uint8_t pixel[4];
    while (done < count) {
        int c = int(in.ReadChar());
        if (!in.IsValid())
            return false;
        if (c < 128) {
            int n = c + 1;
            if (n > count - done)
                return false;  // a run past the end of the scanline
            if (!ReadRaw(in, out + int64_t(done) * stride, n, stride, offsets, components))
                return false;
            done += n;
            continue;
        }
        int n = c > 128 ? c - 127 : int(in.ReadShort());
        for (int k = 0; k < components; ++k)
            pixel[k] = uint8_t(in.ReadChar());
        // The length is tested before the writes, so a run cannot leave the scanline.
        if (!in.IsValid() || n > count - done)
            return false;
        for (int i = 0; i < n; ++i, ++done)
            for (int k = 0; k < components; ++k)
                out[int64_t(done) * stride + offsets[k]] = pixel[k];
    }
    return true;
}

int GtPict::Load(const char* path)
{
    EkChunkReadStream in(path, 1);
    if (!in.IsValid())
        return 0;
    const char* why = nullptr;
    int w = 0, h = 0;
    std::vector<Channel> channels;
    if (in.ReadInt() != kPicMagic) {
        why = "not a Softimage picture";
    } else {
        // The id and the two sizes take bytes 88 to 95; the second seek passes over the next eight
        // to the channel list.
        in.SeekPos(88);
        uint32_t id = in.ReadInt();
        w = int(in.ReadShort());
        h = int(in.ReadShort());
        in.SeekPos(104);
        if (!in.IsValid() || id != kPicId)
            why = "not a Softimage picture";
        else if (w < 1 || h < 1 || w > 16384 || h > 16384)
            why = "an impossible size";
        else if (!ReadChannels(in, channels))
            why = "a damaged channel list";
    }
    if (why) {
        if (in.IsValid())  // a stream that failed has said why
            pl::Log("GtPict: %s: %s", path, why);
        return 0;
    }
    bool alpha = std::any_of(channels.begin(), channels.end(), [](const Channel& c) { return c.mask == kMaskAlpha; });
    // A picture without a red-green-blue packet would load blank. The
    // scanlines the header asks for must fit the file, and the picture a
    // sane size, before any pixel is made.
    int64_t least = 0; // bytes of the most tightly packed scanline
    for (const Channel& c : channels) {
        const int components = c.mask == kMaskRGB ? 3 : (c.mask == kMaskAlpha ? 1 : 0);
        if (components)
            least += c.type == 2 ? (int64_t(w) + 65534) / 65535 * (3 + components) : int64_t(w) * components;
    }
    const int64_t room = int64_t(in.GetSize()) - in.GetPos();
    if (!std::any_of(channels.begin(), channels.end(), [](const Channel& c) { return c.mask == kMaskRGB; }))
        why = "no red-green-blue channel";
    else if (int64_t(w) * h > kMaxFilePixels)
        why = "a picture larger than a picture file may hold";
    else if (least * h > room)
        why = "fewer bytes than its scanlines need";
    if (why) {
        pl::Log("GtPict: %s: %s", path, why);
        return 0;
    }
    GT_FMT fmt = alpha ? GT_FMT_ARGB8888 : GT_FMT_RGB888;
    GtImage picture;
    if (!picture.Create(w, h, fmt))
        return 0;
    int stride = alpha ? 4 : 3;
    static const int kRgb[3] = {0, 1, 2};
    static const int kAlpha[1] = {3};
    uint8_t* pixels = picture.GetImagePtr(0);
    std::fill(pixels, pixels + picture.GetImageSize(0), uint8_t(0));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pixels + int64_t(y) * w * stride;
        // The packets of a scanline are stored in list order, so the channels must be read in that
        // order too.
        for (const Channel& c : channels) {
            const int* offsets;
            int components;
            if (c.mask == kMaskRGB) {
                offsets = kRgb;
                components = 3;
            } else if (c.mask == kMaskAlpha) {
                offsets = kAlpha;
                components = 1;
            } else {
                continue;
            }
            bool ok = c.type == 2 ? ReadPacked(in, row, w, stride, offsets, components)
                                  : ReadRaw(in, row, w, stride, offsets, components);
            if (!ok) {
                if (in.IsValid())
                    pl::Log("GtPict: %s: a run past the end of scanline %d", path, y);
                return 0;
            }
        }
    }
    // The packets put red in byte 0, but ARGB8888 has blue there in memory, so the two change
    // places. RGB888 already has the order of the file.
    if (alpha)
        for (int64_t i = 0, n = int64_t(w) * h; i < n; ++i)
            std::swap(pixels[4 * i], pixels[4 * i + 2]);
    TakeFrom(picture);
    return 1;
}
