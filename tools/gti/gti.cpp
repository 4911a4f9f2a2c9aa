// gti: converts TGA pictures to ".gti" files (one "Imag" block per pixel
// format, with mip levels and the content checksum) and back, and lists the
// blocks of a ".gti" file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "ek/render/GtImage.h"
#include "ek/render/GtTga.h"

namespace {
void Usage()
{
    std::fprintf(stderr,
                 "usage: gti list FILE.gti\n"
                 "       gti fromtga IN.tga OUT.gti [-f FORMAT]... [-m LEVELS]\n"
                 "       gti totga IN.gti OUT.tga\n"
                 "FORMAT is a pixel format name such as ARGB8888, RGB565 or P8 (default: ARGB8888 for\n"
                 "pictures with alpha, RGB888 otherwise); LEVELS is the mip level count (default 1).\n");
}

int FormatByName(const char* name)
{
    for (int id = 1; id < GT_FMT_COUNT; ++id) {
        const char* full = GtGetFormatInfo(id).name;  // "GT_FMT_..."
        if (strcasecmp(full, name) == 0 || strcasecmp(full + 7, name) == 0)
            return id;
    }
    return -1;
}

uint32_t Le32(const unsigned char* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

int List(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "gti: cannot open %s\n", path);
        return 1;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "GtIm", 4) != 0) {
        std::fprintf(stderr, "gti: %s is not a .gti file\n", path);
        return 1;
    }
    std::printf("%s: version %u, %zu bytes\n", path, Le32(&bytes[4]), bytes.size());
    size_t pos = 8;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 8) {
            std::printf("  damaged block header at offset %zu\n", pos);
            return 1;
        }
        char tag[5] = {char(bytes[pos]), char(bytes[pos + 1]), char(bytes[pos + 2]), char(bytes[pos + 3]), 0};
        uint32_t length = Le32(&bytes[pos + 4]);
        size_t body = pos + 8;
        if (length > bytes.size() - body) {
            std::printf("  %s: %u bytes, past the end of the file\n", tag, length);
            return 1;
        }
        if (std::strcmp(tag, "CRC0") == 0 && length >= 4) {
            std::printf("  CRC0: 0x%08X\n", Le32(&bytes[body]));
        } else if (std::strcmp(tag, "Imag") == 0 && length >= 20) {
            const unsigned char* h = &bytes[body];
            uint32_t fmt = Le32(h);
            std::printf("  Imag: %s, %u x %u, %u palette entries, %u levels, %u bytes\n",
                        fmt < uint32_t(GT_FMT_COUNT) ? GtGetFormatInfo(int(fmt)).name + 7 : "?", Le32(h + 4),
                        Le32(h + 8), Le32(h + 12), Le32(h + 16), length);
        } else {
            std::printf("  %s: %u bytes\n", tag, length);
        }
        pos = body + length;
    }
    return 0;
}

int FromTga(int argc, char** argv)
{
    if (argc < 4) {
        Usage();
        return 2;
    }
    const char* in = argv[2];
    const char* out = argv[3];
    std::vector<int> formats;
    int levels = 1;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc) {
            int id = FormatByName(argv[++i]);
            if (id < 0 || GtGetFormatInfo(id).bitsPerPixel == 0) {
                std::fprintf(stderr, "gti: unknown pixel format %s\n", argv[i]);
                return 2;
            }
            formats.push_back(id);
        } else if (std::strcmp(argv[i], "-m") == 0 && i + 1 < argc) {
            levels = std::atoi(argv[++i]);
        } else {
            Usage();
            return 2;
        }
    }
    GtTga picture;
    if (!picture.Load(in)) {
        std::fprintf(stderr, "gti: cannot read %s\n", in);
        return 1;
    }
    bool alpha = picture.IsAlpha();
    if (formats.empty())
        formats.push_back(alpha ? GT_FMT_ARGB8888 : GT_FMT_RGB888);
    // The checksum that identifies the picture is taken from its ARGB8888
    // form before any reduction.
    if (!picture.Convert(GT_FMT_ARGB8888, true)) {
        std::fprintf(stderr, "gti: cannot convert %s\n", in);
        return 1;
    }
    if (levels > 1 && picture.CreateMipmapLevels(levels) == 0) {
        std::fprintf(stderr, "gti: %s is too small for %d mip levels\n", in, levels);
        return 1;
    }
    picture.GetChecksum();
    std::remove(out);
    for (int id : formats) {
        std::unique_ptr<GtImage> copy(picture.Duplicate());
        if (!copy->Convert(GT_FMT(id), true)) {
            std::fprintf(stderr, "gti: cannot convert %s to %s\n", in, GtGetFormatInfo(id).name + 7);
            return 1;
        }
        copy->Optimize();
        if (!copy->Save(out)) {
            std::fprintf(stderr, "gti: cannot write %s\n", out);
            return 1;
        }
    }
    if (!picture.SaveChecksum(out)) {
        std::fprintf(stderr, "gti: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int ToTga(int argc, char** argv)
{
    if (argc != 4) {
        Usage();
        return 2;
    }
    // The first block in the order ARGB8888, RGB888, then by format id;
    // pictures with alpha are written with 32 bits, others with 24.
    GtTga picture;
    bool loaded = picture.LoadAs(argv[2], GT_FMT_ARGB8888, false, false) ||
                  picture.LoadAs(argv[2], GT_FMT_RGB888, false, false);
    for (int id = 1; id < GT_FMT_COUNT && !loaded; ++id)
        loaded = GtGetFormatInfo(id).bitsPerPixel > 0 && picture.LoadAs(argv[2], GT_FMT(id), false, false);
    if (!loaded) {
        std::fprintf(stderr, "gti: cannot read %s\n", argv[2]);
        return 1;
    }
    picture.Split();
    if (!picture.Save(argv[3])) {
        std::fprintf(stderr, "gti: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "list") == 0)
        return List(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "fromtga") == 0)
        return FromTga(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "totga") == 0)
        return ToTga(argc, argv);
    Usage();
    return 2;
}
