// gti: converts TGA pictures to ".gti" files (one "Imag" block per pixel
// format, with mip levels and the content checksum) and back, and lists the
// blocks of a ".gti" file.
#include "platform/cli/CommandLine.h"
#include "platform/cli/LogCollector.h"
#include "platform/cli/StagedFile.h"

#include "ek/render/image/GtImage.h"
#include "ek/render/image/GtTga.h"
#include "platform/sys/ByteOrder.h"
#include "platform/sys/Path.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

const char kUsage[] =
    "usage: gti list FILE.gti\n"
    "       gti fromtga IN.tga OUT.gti [-f FORMAT]... [-m LEVELS]\n"
    "       gti totga IN.gti OUT.tga\n"
    "\n"
    "list     prints the blocks of a \".gti\" file: its checksum and one line per\n"
    "         picture block (pixel format, size, palette entries, mip levels).\n"
    "fromtga  converts a TGA picture into a \".gti\" file holding one picture block\n"
    "         per FORMAT and the picture's checksum.\n"
    "           -f FORMAT   a pixel format name such as ARGB8888, RGB565 or P8; may be\n"
    "                       given more than once (default: ARGB8888 for pictures with\n"
    "                       alpha, RGB888 otherwise)\n"
    "           -m LEVELS   the number of mip levels, 1 to 9 (default 1)\n"
    "totga    writes the first picture block of a \".gti\" file (ARGB8888 first, then\n"
    "         RGB888, then by format number) as a TGA picture: 32 bits when the\n"
    "         picture has alpha, 24 otherwise.\n"
    "The output is written under a temporary name beside it and replaces it only\n"
    "when complete; on failure an existing output file is left as it was.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

void Error(const std::string& message) { std::fprintf(stderr, "gti: %s\n", message.c_str()); }

// The id of a format given with or without its seven-character "GT_FMT_" prefix, in either case of
// letters: "rgb565" and "GT_FMT_RGB565" find the same one. Id 0 is left out of the search; -1
// means no match.
int FormatByName(const char* name)
{
    for (int id = 1; id < GT_FMT_COUNT; ++id) {
        const char* full = GtGetFormatInfo(id).name; // "GT_FMT_..."
        if (strcasecmp(full, name) == 0 || strcasecmp(full + 7, name) == 0)
            return id;
    }
    return -1;
}

// Takes the raw number from a file, so the range is checked before it is used as an index; the
// name comes back without its prefix.
const char* FormatName(uint32_t id)
{
    return id > 0 && id < uint32_t(GT_FMT_COUNT) ? GtGetFormatInfo(int(id)).name + 7 : "unknown format";
}

// Why a path cannot be read, for the cases the readers do not tell apart.
std::string Unreadable(const char* path)
{
    // A missing file and a folder are ruled out first, because opening them gives a less clear
    // reason, or on some systems none at all for a folder.
    if (!pl::FileExists(path))
        return std::string(path) + ": no such file";
    if (pl::IsDirectory(path))
        return std::string(path) + ": is a folder";
    errno = 0;
    // The file opens after all, so the system has no reason to offer and the message goes without
    // one.
    if (FILE* f = pl::FOpen(path, "rb")) {
        std::fclose(f);
        return std::string(path) + ": cannot be read";
    }
    return std::string(path) + ": cannot be read (" + cli::SystemReason(errno, "unknown reason") + ")";
}

// One block as it lies in the file. body points into the bytes vector that ReadGti filled, so a
// Block is valid only while that vector lives unchanged; tag has a closing zero added for printing
// and comparing.
struct Block {
    char tag[5];
    uint32_t length;
    const unsigned char* body;
};

// The blocks of a ".gti" file. On failure *error says why; blocks then
// holds those before the damage.
bool ReadGti(const char* path, std::vector<unsigned char>& bytes, std::vector<Block>& blocks, uint32_t* version,
             std::string* error)
{
    errno = 0;
    FILE* f = pl::FOpen(path, "rb");
    if (!f) {
        *error = Unreadable(path);
        return false;
    }
    unsigned char chunk[65536];
    size_t n;
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart after
    // the loop.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    // Kept before fclose, which may change errno.
    const int why = errno;
    std::fclose(f);
    if (failed) {
        *error = std::string(path) + ": cannot be read (" + cli::SystemReason(why, "read error") + ")";
        return false;
    }
    // The file header is eight bytes: the tag "GtIm" and a little-endian version number. Shorter
    // files are turned away here, before the version is loaded.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "GtIm", 4) != 0) {
        *error = std::string(path) + ": not a .gti file";
        return false;
    }
    *version = pl::LoadLe32(&bytes[4]);
    // The version has already been handed to the caller, even when it is refused; List relies on
    // that to tell a bad header from damage further on.
    if (*version != 4) {
        *error = std::string(path) + ": a .gti file of version " + std::to_string(*version) + "; only version 4 is read";
        return false;
    }
    size_t pos = 8;
    // Each block is a four-character tag, a little-endian length and that many bytes. Every turn
    // moves pos on by at least 8, so the walk ends even on blocks of length 0.
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 8) {
            *error = std::string(path) + ": damaged block header at offset " + std::to_string(pos);
            return false;
        }
        Block b;
        bool printable = true;
        for (int i = 0; i < 4; ++i) {
            b.tag[i] = char(bytes[pos + size_t(i)]);
            printable = printable && std::isprint(static_cast<unsigned char>(b.tag[i]));
        }
        b.tag[4] = 0;
        // A tag that is not plain text usually means that the walk has lost its place, so the
        // bytes are shown in hex instead of being sent to the terminal.
        if (!printable) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "%02X %02X %02X %02X", bytes[pos], bytes[pos + 1], bytes[pos + 2],
                          bytes[pos + 3]);
            *error = std::string(path) + ": damaged block tag at offset " + std::to_string(pos) + " (bytes " + hex + ")";
            return false;
        }
        b.length = pl::LoadLe32(&bytes[pos + 4]);
        // Compared by subtraction, since adding a huge length to pos could wrap round. The check
        // above guarantees the 8 bytes taken off: in a file of 100 bytes the block at offset 8 may
        // claim at most 84.
        if (b.length > bytes.size() - pos - 8) {
            *error = std::string(path) + ": block " + b.tag + " at offset " + std::to_string(pos) + " claims " +
                     std::to_string(b.length) + " bytes, past the end of the file";
            return false;
        }
        b.body = &bytes[pos + 8];
        blocks.push_back(b);
        pos += 8 + size_t(b.length);
    }
    return true;
}

// Prints details only when the block is long enough to hold them; a CRC0 or Imag block that is too
// short falls through to the plain line with tag and length, as unknown blocks do.
void PrintBlock(const Block& b)
{
    if (std::strcmp(b.tag, "CRC0") == 0 && b.length >= 4) {
        std::printf("  CRC0: 0x%08X\n", pl::LoadLe32(b.body));
    } else if (std::strcmp(b.tag, "Imag") == 0 && b.length >= 20) {
        // Five little-endian numbers open the block: format at 0, width at 4, height at 8, palette
        // entries at 12 and levels at 16, hence the 20 bytes asked for above.
        const unsigned char* h = b.body;
        std::printf("  Imag: %s, %u x %u, %u palette entries, %u levels, %u bytes\n", FormatName(pl::LoadLe32(h)),
                    pl::LoadLe32(h + 4), pl::LoadLe32(h + 8), pl::LoadLe32(h + 12), pl::LoadLe32(h + 16), b.length);
    } else {
        std::printf("  %s: %u bytes\n", b.tag, b.length);
    }
}

int List(const char* path)
{
    std::vector<unsigned char> bytes;
    std::vector<Block> blocks;
    uint32_t version = 0;
    std::string error;
    const bool ok = ReadGti(path, bytes, blocks, &version, &error);
    // version stays 0 when the file could not be read or is not a .gti file. When the damage comes
    // after the header, the blocks before it are still listed and the error follows.
    if (version == 4) {
        std::printf("%s: version %u, %zu bytes\n", path, version, bytes.size());
        for (const Block& b : blocks)
            PrintBlock(b);
    }
    if (!ok) {
        // Sends the listing out before the error, as stdout may be buffered and the two would
        // otherwise appear in the wrong order.
        std::fflush(stdout);
        Error(error);
        return 1;
    }
    return 0;
}

// Runs a writer of the output into a temporary beside it, then puts it in
// place; the library's own lines are kept back and the first one becomes the
// reason of a failure.
template <typename Write> int WriteOutput(const char* out, Write write)
{
    // The writer sees only the temporary path. Each failure returns before Commit, so an existing
    // output file is not replaced.
    cli::StagedFile staged;
    std::string error;
    if (!staged.Begin(out, &error)) {
        Error(error);
        return 1;
    }
    {
        cli::LogCollector log;
        errno = 0;
        if (!write(staged.Path().c_str(), &error)) {
            // Taken before any string is built, which could change errno. The reason is chosen in
            // this order: the writer's own error, the system's reason, the first collected log
            // line, then plain "write error".
            const int why = errno;
            if (error.empty())
                error = std::string(out) + ": cannot be written (" +
                        (why ? cli::SystemReason(why, "") : log.First().empty() ? "write error" : log.First()) + ")";
            Error(error);
            return 1;
        }
    }
    if (!staged.Commit(&error)) {
        Error(error);
        return 1;
    }
    return 0;
}

// Loads the picture, makes one converted copy per format in memory, and only then opens the
// output, so a failed conversion never touches the disk. wanted may be empty; levels is 1 to 9 as
// main checks it.
int FromTga(const char* in, const char* out, const std::vector<int>& wanted, int levels)
{
    GtTga picture;
    {
        cli::LogCollector log;
        if (!picture.Load(in)) {
            std::string why = log.First();
            Error(pl::FileExists(in) && !pl::IsDirectory(in)
                      ? std::string(in) + ": not a TGA picture that can be read" + (why.empty() ? "" : " (" + why + ")")
                      : Unreadable(in));
            return 1;
        }
    }
    // The default has to be chosen while the picture is still in the form it was loaded in: after
    // the conversion below it is ARGB8888 whether or not the TGA file had alpha.
    std::vector<int> formats = wanted;
    if (formats.empty())
        formats.push_back(picture.IsAlpha() ? GT_FMT_ARGB8888 : GT_FMT_RGB888);
    // The checksum that identifies the picture is taken from its ARGB8888
    // form before any reduction.
    if (!picture.Convert(GT_FMT_ARGB8888, true)) {
        Error(std::string(in) + ": cannot be converted to ARGB8888");
        return 1;
    }
    // One level is the picture itself, so nothing is made for it. A result of 0 means that the
    // picture cannot be halved often enough.
    if (levels > 1 && picture.CreateMipmapLevels(levels) == 0) {
        Error(std::string(in) + " is too small for " + std::to_string(levels) + " mip levels");
        return 1;
    }
    picture.GetChecksum();
    std::vector<std::unique_ptr<GtImage>> copies;
    for (int id : formats) {
        // Every format starts from its own duplicate of the ARGB8888 picture, so the colours lost
        // in one reduction, such as P8, do not carry over into the next.
        std::unique_ptr<GtImage> copy(picture.Duplicate());
        if (!copy->Convert(GT_FMT(id), true)) {
            Error(std::string(in) + ": cannot be converted to " + FormatName(uint32_t(id)));
            return 1;
        }
        copy->Optimize();
        copies.push_back(std::move(copy));
    }
    return WriteOutput(out, [&](const char* temp, std::string*) {
        // All copies are saved to the same path in the order the formats were given, and the
        // checksum follows; the first failure stops the writing and WriteOutput reports it.
        for (auto& copy : copies)
            if (!copy->Save(temp))
                return false;
        return picture.SaveChecksum(temp);
    });
}

// Reads the file twice: ReadGti checks it and shows which formats it holds, then LoadAs loads the
// chosen one. Damage anywhere in the file is therefore an error, even when the wanted block comes
// before it.
int ToTga(const char* in, const char* out)
{
    std::vector<unsigned char> bytes;
    std::vector<Block> blocks;
    uint32_t version = 0;
    std::string error;
    if (!ReadGti(in, bytes, blocks, &version, &error)) {
        Error(error);
        return 1;
    }
    // The first block in the order ARGB8888, RGB888, then by format id.
    int best = -1;
    // Real ids start at 1, so -2 and -1 put the two preferred formats ahead of the rest: a file
    // with RGB565 and RGB888 gives RGB888.
    auto rank = [](int id) { return id == GT_FMT_ARGB8888 ? -2 : id == GT_FMT_RGB888 ? -1 : id; };
    for (const Block& b : blocks) {
        if (std::strcmp(b.tag, "Imag") != 0 || b.length < 4)
            continue;
        const uint32_t id = pl::LoadLe32(b.body);
        // The id comes from the file, so its range is checked before the format table is asked;
        // formats without a pixel size are passed over too.
        if (id == 0 || id >= uint32_t(GT_FMT_COUNT) || GtGetFormatInfo(int(id)).bitsPerPixel == 0)
            continue;
        if (best < 0 || rank(int(id)) < rank(best))
            best = int(id);
    }
    if (best < 0) {
        Error(std::string(in) + ": holds no picture block");
        return 1;
    }
    GtTga picture;
    {
        cli::LogCollector log;
        if (!picture.LoadAs(in, GT_FMT(best), false, false)) {
            const std::string why = log.First();
            Error(std::string(in) + ": the " + FormatName(uint32_t(best)) + " picture cannot be read" +
                  (why.empty() ? "" : " (" + why + ")"));
            return 1;
        }
    }
    picture.Split();
    return WriteOutput(out, [&](const char* temp, std::string*) { return picture.Save(temp); });
}

} // namespace

int main(int argc, char** argv)
{
    cli::CommandLine cl(argc, argv, "gti", kUsage);
    std::vector<std::string> args;
    std::vector<int> formats;
    int levels = 1;
    bool levelsGiven = false;
    while (cl.Next()) {
        if (cl.Is("-f")) {
            std::string name;
            if (!cl.Text(&name))
                break;
            const int id = FormatByName(name.c_str());
            // The test for a negative id comes first, so the format table is never asked about -1.
            if (id < 0 || GtGetFormatInfo(id).bitsPerPixel == 0)
                cl.Fail("-f: unknown pixel format \"" + name + "\"");
            formats.push_back(id);
        } else if (cl.Is("-m")) {
            cl.Int(&levels, 1, GtImage::kMaxLevels);
            // Remembered apart from the value, so that even "-m 1", which equals the default, is
            // refused with list and totga.
            levelsGiven = true;
        } else if (!cl.IsOption()) {
            args.push_back(cl.Arg());
        } else {
            cl.Unknown();
        }
    }
    if (cl.Stopped())
        return cl.Status();
    if (args.empty())
        return cl.Fail("no command given: list, fromtga or totga (gti --help shows the usage)"), cl.Status();
    const std::string command = args[0];
    // The checks form one chain so that only the first mistake is reported: the command's name,
    // then the number of arguments, then options that do not belong to it. The sizes 2 and 3 count
    // the command itself.
    if (command != "list" && command != "fromtga" && command != "totga")
        cl.Fail("unknown command \"" + command + "\": list, fromtga or totga");
    else if (args.size() != (command == "list" ? 2u : 3u))
        cl.Fail(command + (command == "list" ? " takes FILE.gti" : command == "fromtga" ? " takes IN.tga OUT.gti"
                                                                                        : " takes IN.gti OUT.tga") +
                " (gti --help shows the usage)");
    else if (command != "fromtga" && (!formats.empty() || levelsGiven))
        cl.Fail("-f and -m only apply to fromtga");
    if (cl.Stopped())
        return cl.Status();
    if (command == "list")
        return List(args[1].c_str());
    if (command == "fromtga")
        return FromTga(args[1].c_str(), args[2].c_str(), formats, levels);
    // Only totga is left, as the chain above has turned away every other name.
    return ToTga(args[1].c_str(), args[2].c_str());
}
