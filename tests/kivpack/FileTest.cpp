/*
 * Checks that KpFile gives the same bytes, positions and lines whether a file lies on disk, is
 * stored in a package or has to be unpacked. The fixture runs each of its tests once per kind on
 * the same text, and the tests spell out where the kinds differ, mainly in seeks beyond either
 * end. The tests after it cover which source wins when several hold the same name, how unpacked
 * data behaves with several readers, and what a file that could not be opened returns.
 */
#include "KivpackFixture.h"

namespace {

// The values index the table in KindName, so the two must keep the same order.
enum class Kind { Disk, Stored, Unpacked };

// One file of each kind with the same contents; the package also holds a
// neighbour so that a stored entry does not start at the archive's data.
class KivpackFile : public ::testing::TestWithParam<Kind> {
protected:
    static constexpr const char* kText = "line one\nline two\r\n\nlast";
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.Ok());
        const std::map<std::string, std::string> files = {
            {"aaa\\before.txt", "neighbour"}, {"data\\text.txt", kText}};
        switch (GetParam()) {
        case Kind::Disk:
            // Written with other letter case and a forward slash than the name opened below, so
            // the lookup on disk has to bridge both. No p.kp exists in this case, so the text can
            // come only from the disk.
            ASSERT_TRUE(ScratchDir::Write("Data/Text.txt", kText));
            break;
        case Kind::Stored:
            ASSERT_TRUE(Pack("p.kp", files, KpEncoding::Store));
            break;
        case Kind::Unpacked:
            ASSERT_TRUE(Pack("p.kp", files, KpEncoding::RunLength));
            break;
        }
        m_chain = new KpPackage("p.kp", nullptr);
        m_file = new KpFile("data\\text.txt", m_chain, KPFILE_NORMAL);
        ASSERT_TRUE(m_file->IsValid());
    }
    void TearDown() override
    {
        // The file goes before the package it may have been opened from.
        delete m_file;
        DeleteChain(m_chain);
    }
    ScratchDir m_dir;
    KpPackage* m_chain = nullptr;
    KpFile* m_file = nullptr;
};

// The length of kText: 9 + 10 + 1 + 4 bytes for its four lines. It must change along with the
// text.
const unsigned kSize = 24;

TEST_P(KivpackFile, SeekAndTell)
{
    KpFile& f = *m_file;
    EXPECT_EQ(f.GetSize(), kSize);
    // The second argument is the origin as in fseek: 0 for the start, 1 for the current position,
    // 2 for the end. A result of 0 means success.
    EXPECT_EQ(f.Seek(0, 2), 0u);
    EXPECT_EQ(f.Tell(), kSize);
    // From the end: the C meaning for every kind.
    EXPECT_EQ(f.Seek(-4, 2), 0u);
    EXPECT_EQ(f.Tell(), kSize - 4);
    char text[8] = {};
    EXPECT_EQ(f.Read(text, 1, 4), 4u);
    EXPECT_STREQ(text, "last");
    // The read before this ended at 24, so six back from there is 18.
    EXPECT_EQ(f.Seek(-6, 1), 0u);
    EXPECT_EQ(f.Tell(), kSize - 6);
    EXPECT_EQ(f.Seek(3, 0), 0u);
    EXPECT_EQ(f.Tell(), 3u);
    // GetSize keeps the position.
    EXPECT_EQ(f.GetSize(), kSize);
    EXPECT_EQ(f.Tell(), 3u);

    // On disk a seek past the end succeeds and one before the start is refused. In a package both
    // are clamped: past the end returns 1, while before the start returns 2 for a stored file but
    // 0 for an unpacked one.
    if (GetParam() == Kind::Disk) {
        EXPECT_EQ(f.Seek(4, 2), 0u); // beyond the end is allowed on disk
        EXPECT_EQ(f.Tell(), kSize + 4);
        EXPECT_EQ(f.Seek(-1, 0), static_cast<unsigned>(-1));
    } else {
        EXPECT_EQ(f.Seek(4, 2), 1u); // clamped to the end
        EXPECT_EQ(f.Tell(), kSize);
        EXPECT_TRUE(f.IsEOF());
        EXPECT_EQ(f.Seek(100, 0), 1u);
        EXPECT_EQ(f.Tell(), kSize);
        // From position 24 this would land at -76, so the position becomes 0.
        EXPECT_EQ(f.Seek(-100, 1), GetParam() == Kind::Stored ? 2u : 0u);
        EXPECT_EQ(f.Tell(), 0u);
        EXPECT_FALSE(f.IsEOF());
        EXPECT_EQ(f.Seek(-1, 0), GetParam() == Kind::Stored ? 2u : 0u);
        EXPECT_EQ(f.Tell(), 0u);
        // An unknown origin moves nothing.
        EXPECT_EQ(f.Seek(5, 9), 0u);
        EXPECT_EQ(f.Tell(), 0u);
    }
}

TEST_P(KivpackFile, ShortReadsSetEof)
{
    KpFile& f = *m_file;
    ASSERT_EQ(f.Seek(-9, 2), 0u);
    char buffer[40];
    // Nine bytes are left and items are four bytes long, so two whole items are counted. The third
    // is cut short, which sets eof, and its single byte is used up, so the next read finds
    // nothing.
    EXPECT_EQ(f.Read(buffer, 4, 10), 2u);
    EXPECT_TRUE(f.IsEOF());
    EXPECT_EQ(f.Read(buffer, 4, 10), 0u);

    // Taking exactly the rest leaves eof clear; the next read sets it.
    ASSERT_EQ(f.Seek(-8, 2), 0u);
    // A successful seek clears the eof that the reads above have set.
    EXPECT_FALSE(f.IsEOF());
    EXPECT_EQ(f.Read(buffer, 4, 2), 2u);
    EXPECT_FALSE(f.IsEOF());
    EXPECT_EQ(std::string(buffer, 8), "o\r\n\nlast");
    EXPECT_EQ(f.Read(buffer, 4, 1), 0u);
    EXPECT_TRUE(f.IsEOF());
    // Items of size 0 count as none read.
    EXPECT_EQ(f.Read(buffer, 0, 1), 0u);
}

TEST_P(KivpackFile, GetStringReadsLinesLikeFgets)
{
    KpFile& f = *m_file;
    char line[64];
    // Line ends are kept as they are, "\r\n" included, and the last line comes back without one.
    // Only the call after it returns null.
    const char* expected[] = {"line one\n", "line two\r\n", "\n", "last"};
    for (const char* e : expected) {
        ASSERT_EQ(f.GetString(line, sizeof line), line);
        EXPECT_STREQ(line, e);
    }
    EXPECT_EQ(f.GetString(line, sizeof line), nullptr);
    EXPECT_TRUE(f.IsEOF());

    // A small buffer takes size - 1 bytes at a time.
    ASSERT_EQ(f.Seek(0, 0), 0u);
    // One place is kept for the terminating zero, so the nine bytes of the first line arrive as 4
    // + 4 + 1, and the position ends at 9.
    ASSERT_EQ(f.GetString(line, 5), line);
    EXPECT_STREQ(line, "line");
    ASSERT_EQ(f.GetString(line, 5), line);
    EXPECT_STREQ(line, " one");
    ASSERT_EQ(f.GetString(line, 5), line);
    EXPECT_STREQ(line, "\n");
    EXPECT_EQ(f.Tell(), 9u);
    EXPECT_EQ(f.GetString(line, 0), nullptr);
}

std::string KindName(const ::testing::TestParamInfo<Kind>& info)
{
    const char* names[] = {"Disk", "Stored", "Unpacked"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, KivpackFile,
                         ::testing::Values(Kind::Disk, Kind::Stored, Kind::Unpacked),
                         KindName);

// The same name exists in three places with different contents, so the text read tells which one
// was used. Removing the copies one by one then uncovers the next in line.
TEST(KivpackFileOrder, CacheThenDiskThenPackages)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(Pack("p.kp", {{"data\\x.txt", "package"}}, KpEncoding::Store));
    ASSERT_TRUE(ScratchDir::Write("Data/X.txt", "disk"));
    ASSERT_TRUE(ScratchDir::Write("Cache/data/x.TXT", "cache"));
    KpPackage* chain = new KpPackage("p.kp", nullptr);
    auto read = [&](__KPFILE_OPENMODE mode) {
        KpFile f("DATA\\x.txt", chain, mode);
        return ReadAll(f);
    };
    EXPECT_EQ(read(KPFILE_NORMAL), "cache");
    EXPECT_EQ(read(KPFILE_PACKAGES), "package");
    EXPECT_EQ(read(KPFILE_NOCACHE), "disk");
    // A mode outside the known values behaves like KPFILE_NORMAL.
    EXPECT_EQ(read(static_cast<__KPFILE_OPENMODE>(7)), "cache");
    ASSERT_EQ(remove(ScratchDir::Full("Cache/data/x.TXT").c_str()), 0);
    EXPECT_EQ(read(KPFILE_NORMAL), "disk");
    ASSERT_EQ(remove(ScratchDir::Full("Data/X.txt").c_str()), 0);
    EXPECT_EQ(read(KPFILE_NORMAL), "package");
    // A folder of that name is not a file.
    ASSERT_TRUE(ScratchDir::Write("data/x.txt/inner", ""));
    EXPECT_EQ(read(KPFILE_NORMAL), "package");
    DeleteChain(chain);
}

// A packed file decodes as it is read from its start, and whole when a
// read goes elsewhere: either way the bytes are the file's.
TEST(KivpackFilePacked, ReadsOnInPiecesAndAfterSeeksAndLines)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    std::string text;
    for (int i = 0; text.size() < 5000; ++i)
        text += (i % 3 ? std::string(300, char('a' + i % 26)) : "line " + std::to_string(i)) + "\n";
    ASSERT_TRUE(Pack("p.kp", {{"data\\big.txt", text}}, KpEncoding::RunLength));
    KpPackage* chain = new KpPackage("p.kp", nullptr);
    {
        KpFile f("data\\big.txt", chain, KPFILE_PACKAGES);
        ASSERT_TRUE(f.IsValid());
        EXPECT_EQ(f.GetSize(), text.size());
        std::string head(1000, '\0');
        ASSERT_EQ(f.Read(&head[0], 100, 10), 10u);
        EXPECT_EQ(head, text.substr(0, 1000));
        // Going back after a read from the start leaves the piecewise path; the bytes must be
        // right on the other one too.
        ASSERT_EQ(f.Seek(7, 0), 0u);
        char word[5] = {};
        ASSERT_EQ(f.Read(word, 1, 4), 4u);
        EXPECT_EQ(std::string(word), text.substr(7, 4));
        char line[400];
        ASSERT_NE(f.GetString(line, sizeof(line)), nullptr);
        // The run's line ends at 307, so 307 - 11 + 1 = 297 bytes remain after the four just read,
        // which fits in the buffer of 400.
        EXPECT_EQ(std::string(line), text.substr(11, text.find('\n', 11) - 11 + 1));
    }
    {
        KpFile f("data\\big.txt", chain, KPFILE_PACKAGES);
        EXPECT_EQ(ReadAll(f), text);
    }
    DeleteChain(chain);
}

// The package keeps the file it decoded last for its next reader: whatever
// was opened in between, and while another reader of it is open, every
// reader gets its own file's bytes and position.
TEST(KivpackFilePacked, AFileOpenedAgainReadsItsOwnBytes)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string a = std::string(3000, 'a') + "\nend of a\n";
    const std::string b = "b begins\n" + std::string(2000, 'b');
    ASSERT_TRUE(Pack("p.kp", {{"data\\a.txt", a}, {"data\\b.txt", b}, {"data\\empty.txt", ""}},
                     KpEncoding::RunLength));
    KpPackage* chain = new KpPackage("p.kp", nullptr);
    // Read from the middle first: the whole file is decoded.
    auto tail = [chain](const char* name, unsigned from) {
        KpFile f(name, chain, KPFILE_PACKAGES);
        std::string rest;
        // A file that cannot be opened or positioned gives an empty string, the same as an empty
        // file. That is why empty.txt is also checked for validity below.
        if (f.IsValid() && f.Seek(int(from), 0) == 0)
            rest = ReadAll(f);
        return rest;
    };
    EXPECT_EQ(tail("data\\a.txt", 3000), a.substr(3000));
    {
        KpFile first("data\\a.txt", chain, KPFILE_PACKAGES);
        KpFile second("data\\a.txt", chain, KPFILE_PACKAGES);
        ASSERT_TRUE(first.IsValid() && second.IsValid());
        EXPECT_EQ(second.GetSize(), a.size());
        // Moving one reader must not move the other: second still reads from the start, and first
        // goes on from 10 although second has read to the end meanwhile.
        ASSERT_EQ(first.Seek(10, 0), 0u);
        EXPECT_EQ(ReadAll(second), a);
        EXPECT_EQ(ReadAll(first), a.substr(10));
    }
    // Switching between a and b makes each opening follow one of the other file, so bytes kept
    // from the wrong file would show.
    EXPECT_EQ(tail("data\\b.txt", 5), b.substr(5));
    EXPECT_EQ(tail("data\\a.txt", 0), a);
    EXPECT_EQ(tail("data\\b.txt", 0), b);
    EXPECT_EQ(tail("data\\empty.txt", 0), "");
    KpFile empty("data\\empty.txt", chain, KPFILE_PACKAGES);
    EXPECT_TRUE(empty.IsValid());
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_EQ(tail("data\\a.txt", 2999), a.substr(2999));
    DeleteChain(chain);
}

TEST(KivpackFileOrder, InvalidFileReturnsNothing)
{
    // With no package chain only the disk is searched. A file that was not found can still be
    // called: reads give 0 or null, the position and size are 0, and a seek returns -1 as
    // unsigned.
    KpFile f("nowhere\\at\\all.txt", nullptr, KPFILE_NORMAL);
    EXPECT_FALSE(f.IsValid());
    char buffer[8];
    EXPECT_EQ(f.Read(buffer, 1, 8), 0u);
    EXPECT_EQ(f.GetString(buffer, 8), nullptr);
    EXPECT_EQ(f.Tell(), 0u);
    EXPECT_EQ(f.Seek(0, 0), static_cast<unsigned>(-1));
    EXPECT_EQ(f.GetSize(), 0u);
    // A null name makes an invalid file rather than a crash.
    KpFile none(nullptr, nullptr, KPFILE_NORMAL);
    EXPECT_FALSE(none.IsValid());
}

} // namespace
