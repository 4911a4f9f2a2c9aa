/*
 * Damages valid archives at chosen bytes and checks how far the harm spreads. Each test packs a
 * small archive, reads it back as an Archive that knows where the tables lie, edits the bytes,
 * writes them under another name and opens that with KpPackage. Damage to the header, the tables
 * or the names must leave the whole package closed, with one log line. Damage that shows only when
 * a packed file is decoded must fail that file alone, and a folder whose entries are merely out of
 * order must still list each file once.
 */
#include "KivpackFixture.h"

#include "kivpack/KpFileInfo.h"
#include "kivpack/KpHash.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Reads a little-endian number, highest byte first: bytes 02 01 00 00 give 0x102. The cast to
// unsigned char matters, since a byte of 0x80 or more could otherwise be sign-extended and
// overwrite the bits above it. The four bytes must lie inside the string.
uint32_t Get32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

// The inverse of Get32. It overwrites four bytes in place and never changes the length, so the
// offsets held in Archive stay right.
void Set32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A valid archive and where its parts lie.
struct Archive {
    std::string bytes;
    // dirs, pool and files are byte offsets from the start of the archive and the sizes are in
    // bytes, but fileCount counts records. They are read once, before any damage, and do not
    // follow later edits of bytes.
    uint32_t dirs, dirSize, pool, poolSize, files, fileCount;
    // Dir and File return the byte offset of an entry, to which the tests add a field's offset.
    // The file table is the last part, so it is searched up to the end of the bytes.
    size_t Dir(const char* name) const { return Find(dirs, dirs + dirSize, name); }
    size_t File(const char* name) const { return Find(files, bytes.size(), name); }

private:
    // Both tables have records of 24 bytes, with the name's hash at 0 and its offset in the pool
    // at 4. A file has its flags at 8, unpacked size at 12, stored size at 16 and data offset at
    // 20. A directory has its number of files at 16 and, at 20, the byte offset of its run within
    // the file table. The first match wins and folders are not told apart, so file names must be
    // unique across the archive.
    size_t Find(size_t begin, size_t end, const char* name) const
    {
        for (size_t at = begin; at + 24 <= end; at += 24)
            if (strcmp(bytes.c_str() + pool + Get32(bytes, at + 4), name) == 0)
                return at;
        ADD_FAILURE() << "no entry " << name;
        // The failure is already recorded; the first entry is returned only so that the caller has
        // an offset to go on with.
        return begin;
    }
};

// 800 bytes, the same on every call: 600 zeros that pack well, then 200 scattered bytes that do
// not, so the packed form holds both kinds of data. The unpacked sizes 700 and 900 used further
// down are chosen around this length.
std::string Mixed()
{
    std::string s(600, '\0');
    uint32_t x = 7;
    for (int i = 0; i < 200; ++i) {
        x = x * 1103515245u + 12345u;
        s += static_cast<char>(x >> 24);
    }
    return s;
}

// The archive at path, read back with where its parts lie.
Archive MakeArchive(const char* path)
{
    Archive a;
    a.bytes = ScratchDir::Read(path);
    // Header, data, pool, directory table, file table: the writer's order.
    a.dirSize = Get32(a.bytes, 8);
    a.dirs = Get32(a.bytes, 12);
    a.poolSize = Get32(a.bytes, 16);
    a.pool = Get32(a.bytes, 20);
    a.files = Get32(a.bytes, 28);
    // The header gives the file table's size in bytes; two files make 48, and 48 / 24 = 2.
    a.fileCount = Get32(a.bytes, 24) / 24;
    return a;
}

// Packs anew on each call, so the damage of one case never reaches the next.
Archive MakeArchive()
{
    EXPECT_TRUE(Pack("good.kp", {{"dir\\plain.txt", "hello"}, {"dir\\runs.bin", Mixed()}},
                     KpEncoding::Auto));
    return MakeArchive("good.kp");
}

// apply edits the archive's bytes in place and may also shorten or empty them.
struct Corruption {
    const char* what;
    std::function<void(Archive&)> apply;
    // Part of the refusal's reason, when the damage has one check of its
    // own (an earlier check must not hide it); null: any reason.
    const char* reason = nullptr;
};

TEST(KivpackCorrupt, DamagedArchivesOpenEmpty)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // Several values are chosen to overflow 32-bit sums. A file table at 0xfffffff0 with its 48
    // bytes would end at 0x20 after wrapping, which looks like a position inside the file, so a
    // plain comparison of the end with the file size would let it through.
    const Corruption cases[] = {
        {"bad magic", [](Archive& a) { a.bytes[0] = 'X'; }},
        {"bad version", [](Archive& a) { Set32(a.bytes, 4, 0x102); }},
        {"truncated header", [](Archive& a) { a.bytes.resize(20); }},
        {"empty file", [](Archive& a) { a.bytes.clear(); }},
        {"directory table past the end",
         [](Archive& a) { Set32(a.bytes, 12, static_cast<uint32_t>(a.bytes.size())); }},
        {"pool size past the end", [](Archive& a) { Set32(a.bytes, 16, a.poolSize + 1000); }},
        {"file table offset wraps", [](Archive& a) { Set32(a.bytes, 28, 0xfffffff0u); }},
        {"file table size huge", [](Archive& a) { Set32(a.bytes, 24, 0xfffffff0u); }},
        {"file name outside the pool",
         [](Archive& a) { Set32(a.bytes, a.File("plain.txt") + 4, a.poolSize + 5); }, "name outside the string pool"},
        {"file name starting at the pool's end",
         [](Archive& a) { Set32(a.bytes, a.File("plain.txt") + 4, a.poolSize); }, "name outside the string pool"},
        {"directory name outside the pool",
         [](Archive& a) { Set32(a.bytes, a.Dir("dir") + 4, 0xffffffffu); }, "name outside the string pool"},
        {"name not terminated in the pool",
         [](Archive& a) { a.bytes[a.pool + a.poolSize - 1] = 'x'; }, "name outside the string pool"},
        {"directory run longer than the file table",
         [](Archive& a) { Set32(a.bytes, a.Dir("dir") + 16, a.fileCount + 1); }, "file run outside the file table"},
        {"directory run past the file table",
         [](Archive& a) { Set32(a.bytes, a.Dir("dir") + 20, a.fileCount * 24); }},
        {"directory run not on a record",
         [](Archive& a) { Set32(a.bytes, a.Dir("dir") + 20, 12); }},
        {"directory run count wraps",
         [](Archive& a) { Set32(a.bytes, a.Dir("dir") + 16, 0xffffffffu); }},
        {"file data past the end",
         [](Archive& a) {
             // The data then starts two bytes before the end of the archive: the offset alone is
             // valid, but offset plus size is not.
             Set32(a.bytes, a.File("plain.txt") + 20, static_cast<uint32_t>(a.bytes.size() - 2));
         }},
        {"file size wraps",
         [](Archive& a) { Set32(a.bytes, a.File("plain.txt") + 16, 0xffffffffu); }},
        {"unpacked size beyond what the records can hold",
         [](Archive& a) { Set32(a.bytes, a.File("runs.bin") + 12, 0x7fffffffu); }},
        {"truncated file", [](Archive& a) { a.bytes.resize(a.bytes.size() - 10); }},
        {"file hash does not match its name",
         [](Archive& a) { Set32(a.bytes, a.File("plain.txt"), Get32(a.bytes, a.File("plain.txt")) + 1); },
         "stored hash does not match"},
        {"directory hash does not match its path",
         [](Archive& a) { Set32(a.bytes, a.Dir("dir"), Get32(a.bytes, a.Dir("dir")) ^ 0x100u); }},
    };
    for (const Corruption& c : cases) {
        Archive archive = MakeArchive();
        c.apply(archive);
        ASSERT_TRUE(ScratchDir::Write("bad.kp", archive.bytes));
        LogCapture log;
        KpPackage* package = new KpPackage("bad.kp", nullptr);
        EXPECT_FALSE(package->IsOpen()) << c.what;
        // Nothing read before the damage was found may remain visible, so both the directory count
        // and a lookup by name must come back empty.
        EXPECT_EQ(package->GetNoDirs(), 0u) << c.what;
        unsigned start, end;
        EXPECT_EQ(package->Open("dir\\plain.txt", &start, &end), nullptr) << c.what;
        // Counted before the KpFile below is made, so the single line belongs to the package
        // itself.
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        // rfind with position 0 returns 0 only when the line starts with this text.
        EXPECT_EQ(log.Lines()[0].rfind("KpPackage: bad.kp: ", 0), 0u) << log.Lines()[0];
        if (c.reason) {
            EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << c.what << ": " << log.Lines()[0];
        }
        {
            // The file and the listing use the package, so their scope ends before it is deleted.
            KpFile file("dir\\plain.txt", package, KPFILE_NORMAL);
            EXPECT_FALSE(file.IsValid());
            KpFileInfo info(package);
            info.FindFirst("dir\\*.*");
            EXPECT_FALSE(info.IsValid());
        }
        delete package;
    }
}

// Renames, in the string pool, the entry whose name is `from` to `to` (of
// the same length) and gives it the hash of its new name.
void Rename(Archive& a, size_t entry, const char* from, const char* to)
{
    // A name of another length would shift the rest of the pool and break the name offsets of
    // other entries.
    ASSERT_EQ(strlen(from), strlen(to));
    const size_t at = a.pool + Get32(a.bytes, entry + 4);
    ASSERT_EQ(a.bytes.compare(at, strlen(from), from), 0);
    a.bytes.replace(at, strlen(to), to);
    // With the old hash the package would be refused for the mismatch, and the check for doubled
    // names would never be reached.
    Set32(a.bytes, entry, KpHash(to));
}

TEST(KivpackCorrupt, NamesTwiceInAFolderOpenEmpty)
{
    // Two names that differ only in letter case, each with its right hash:
    // files in one folder, or two folders.
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::function<void(Archive&)> apply;
    } cases[] = {
        {"file names",
         {{"dir\\plain.txt", "one"}, {"dir\\plaim.txt", "two"}},
         [](Archive& a) { Rename(a, a.File("plaim.txt"), "plaim.txt", "PLAIN.TXT"); }},
        {"folder names",
         {{"a\\x.txt", "one"}, {"b\\y.txt", "two"}},
         [](Archive& a) { Rename(a, a.Dir("b"), "b", "A"); }},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(Pack("twice.kp", c.files, KpEncoding::Store));
        Archive a = MakeArchive("twice.kp");
        c.apply(a);
        ASSERT_TRUE(ScratchDir::Write("bad.kp", a.bytes));
        LogCapture log;
        KpPackage package("bad.kp", nullptr);
        EXPECT_FALSE(package.IsOpen()) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        // The word must appear in the reason, which shows that the doubled name was found and not
        // some other damage.
        EXPECT_NE(log.Lines()[0].find("twice"), std::string::npos) << log.Lines()[0];
        KpFileInfo info(&package);
        int listed = 0;
        // The limit of 100 turns a listing that never ends into a failed count instead of a
        // hanging test.
        for (info.FindFirst("dir\\*.*"); info.IsValid() && listed < 100; info.FindNext())
            ++listed;
        EXPECT_EQ(listed, 0) << c.what;
    }
}

TEST(KivpackCorrupt, ListingsEndWithinThePackage)
{
    // A folder's run out of hash order (each name still hashing right): a
    // name is then not found where the listing resumed from. Every file is
    // listed once and the listing ends.
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    Archive a = MakeArchive();
    // Both offsets are looked up before the swap, because File searches by name and would follow
    // the moved records.
    const size_t first = a.File("plain.txt"), second = a.File("runs.bin");
    // Whole records change places, so each keeps its own name, hash and data, and the folder's run
    // still covers the same two records.
    const std::string one = a.bytes.substr(first, 24), two = a.bytes.substr(second, 24);
    a.bytes.replace(first, 24, two);
    a.bytes.replace(second, 24, one);
    ASSERT_TRUE(ScratchDir::Write("unsorted.kp", a.bytes));
    KpPackage package("unsorted.kp", nullptr);
    ASSERT_TRUE(package.IsOpen());
    KpFileInfo info(&package);
    std::vector<std::string> names;
    for (info.FindFirst("dir\\*.*"); info.IsValid() && names.size() < 100; info.FindNext())
        names.push_back(info.GetFilename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"plain.txt", "runs.bin"}));
}

TEST(KivpackCorrupt, DamagedRecordsFailTheFileOnly)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // The tables stay consistent in these cases, so the package opens and the damage shows only
    // when runs.bin is decoded. Its true size is 800: with 700 the records yield too much, with
    // 900 too little. A stored size one byte short cuts off the last record.
    const Corruption cases[] = {
        {"unknown tag", [](Archive& a) { a.bytes[Get32(a.bytes, a.File("runs.bin") + 20)] = 'x'; }},
        {"record runs past the stored bytes",
         [](Archive& a) {
             size_t e = a.File("runs.bin");
             Set32(a.bytes, e + 16, Get32(a.bytes, e + 16) - 1);
         }},
        {"records overrun the unpacked size",
         [](Archive& a) { Set32(a.bytes, a.File("runs.bin") + 12, 700); }},
        {"records underrun the unpacked size",
         [](Archive& a) { Set32(a.bytes, a.File("runs.bin") + 12, 900); }},
    };
    for (const Corruption& c : cases) {
        Archive archive = MakeArchive();
        // A file stored as it is has no records to damage, so the cases mean something only if the
        // packer really compressed this one.
        ASSERT_TRUE(Get32(archive.bytes, archive.File("runs.bin") + 8) & KP_ENTRY_COMPRESSED);
        c.apply(archive);
        ASSERT_TRUE(ScratchDir::Write("bad.kp", archive.bytes));
        LogCapture log;
        KpPackage* package = new KpPackage("bad.kp", nullptr);
        ASSERT_TRUE(package->IsOpen()) << c.what;
        {
            KpFile runs("dir\\runs.bin", package, KPFILE_NORMAL);
            EXPECT_FALSE(runs.IsValid()) << c.what;
            // Opening the package must have logged nothing, so the one line comes from the failed
            // file.
            ASSERT_EQ(log.Lines().size(), 1u) << c.what;
            EXPECT_EQ(log.Lines()[0].rfind("KpFile: dir\\runs.bin: ", 0), 0u) << log.Lines()[0];
            // The neighbour in the same package must still be readable after the failure.
            KpFile plain("dir\\plain.txt", package, KPFILE_NORMAL);
            EXPECT_EQ(ReadAll(plain), "hello");
        }
        delete package;
    }
    // The undamaged archive decodes.
    Archive good = MakeArchive();
    ASSERT_TRUE(ScratchDir::Write("fine.kp", good.bytes));
    KpPackage package("fine.kp", nullptr);
    KpFile runs("dir\\runs.bin", &package, KPFILE_NORMAL);
    EXPECT_EQ(ReadAll(runs), Mixed());
}

} // namespace
