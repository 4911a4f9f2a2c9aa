#include "KivpackFixture.h"

#include "kivpack/KpFileInfo.h"

namespace {

class KivpackPackage : public ::testing::TestWithParam<KpEncoding> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()); }
    ScratchDir m_dir;
};

// Packs a folder from disk, then reads every file back through KpFile,
// spelled with backslashes and other letter case, in both open modes.
TEST_P(KivpackPackage, EveryFileReadsBackByteForByte)
{
    const auto tree = SampleTree();
    for (const auto& f : tree)
        ASSERT_TRUE(ScratchDir::Write("src/" + f.first, f.second));
    ASSERT_TRUE(ScratchDir::Write("src/Graphics/Empty/.keep", ""));
    ASSERT_EQ(remove(ScratchDir::Full("src/Graphics/Empty/.keep").c_str()), 0);
    KpWriter writer;
    ASSERT_TRUE(writer.AddFolder("src", GetParam())) << writer.GetError();
    ASSERT_TRUE(writer.Write("test.kp")) << writer.GetError();

    KpPackage* package = new KpPackage("TEST.KP", nullptr);
    ASSERT_TRUE(package->IsOpen());
    // root, Game, Game\Types, Game\Layout, Graphics, Graphics\Fonts, Graphics\Empty
    EXPECT_EQ(package->GetNoDirs(), 7u);
    ASSERT_NE(package->GetDirectory("graphics\\empty"), nullptr);
    EXPECT_EQ(package->GetDirectory("graphics\\empty")->size, 0u);

    for (const auto& f : tree) {
        const std::string name = GameName(f.first);
        for (__KPFILE_OPENMODE mode : {KPFILE_NORMAL, KPFILE_PACKAGES}) {
            KpFile file(name.c_str(), package, mode);
            ASSERT_TRUE(file.IsValid()) << name;
            EXPECT_EQ(file.GetSize(), f.second.size()) << name;
            EXPECT_EQ(ReadAll(file), f.second) << name;
            EXPECT_TRUE(file.IsEOF());
        }
        unsigned start = 0, end = 0;
        KpHashEntry* entry = package->Open(name.c_str(), &start, &end);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(end - start, entry->size);
        const bool compressed = entry->flags & KP_ENTRY_COMPRESSED;
        bool expected = GetParam() == KpEncoding::RunLength;
        if (GetParam() == KpEncoding::Auto)
            expected = f.first == "Game/Layout/main.txt" || f.first == "Graphics/Fonts/System8.fnt";
        EXPECT_EQ(compressed, expected) << name;
    }
    delete package;
}

std::string EncodingName(const ::testing::TestParamInfo<KpEncoding>& info)
{
    const char* names[] = {"Store", "RunLength", "Auto"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Encodings, KivpackPackage,
                         ::testing::Values(KpEncoding::Store, KpEncoding::RunLength,
                                           KpEncoding::Auto),
                         EncodingName);

// Names a lookup could not tell apart or that would climb out of the
// package are refused, and nothing of a refused file is kept.
TEST(KivpackWriter, RefusesNamesItCannotStore)
{
    const char* refused[] = {"",         nullptr,     "/abs.txt",  "\\abs.txt", "c:x.txt",
                             "a//b.txt", "a/./b.txt", "../up.txt", "a/",        "a/b:c.txt",
                             "tab\there.txt", // a control character
                             "GAME\\TYPES\\X.TYPE"}; // the same path in other case
    for (const char* name : refused) {
        KpWriter writer;
        ASSERT_TRUE(writer.AddFile("Game/Types/x.type", "x", 1, KpEncoding::Store));
        EXPECT_FALSE(writer.AddFile(name, "y", 1, KpEncoding::Store)) << (name ? name : "(null)");
        EXPECT_FALSE(writer.GetError().empty());
        EXPECT_EQ(writer.GetFileCount(), 1u);
    }
    KpWriter writer;
    EXPECT_FALSE(writer.AddFile("data.bin", nullptr, 4, KpEncoding::Store));
    EXPECT_EQ(writer.GetFileCount(), 0u);
}

class KivpackChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.Ok());
        ASSERT_TRUE(Pack("a.kp", {{"same.txt", "from a"}, {"only\\a.txt", "a"}},
                         KpEncoding::Store));
        ASSERT_TRUE(Pack("b.kp", {{"same.txt", "from b"}, {"only\\b.txt", "bb"}},
                         KpEncoding::RunLength));
    }
    ScratchDir m_dir;
};

TEST_F(KivpackChain, NearerTheHeadWins)
{
    KpPackage* head = new KpPackage("b.kp", new KpPackage("a.kp", nullptr));
    {
        KpFile same("same.txt", head, KPFILE_NORMAL);
        EXPECT_EQ(ReadAll(same), "from b");
        KpFile a("only\\a.txt", head, KPFILE_NORMAL);
        EXPECT_EQ(ReadAll(a), "a");
        KpFile b("ONLY\\B.TXT", head, KPFILE_PACKAGES);
        EXPECT_EQ(ReadAll(b), "bb");
        KpFile none("only\\c.txt", head, KPFILE_NORMAL);
        EXPECT_FALSE(none.IsValid());
    }
    DeleteChain(head);
}

TEST_F(KivpackChain, MissingPackageStaysInTheChain)
{
    LogCapture log;
    KpPackage* head = new KpPackage("missing.kp", new KpPackage("a.kp", nullptr));
    EXPECT_TRUE(log.Lines().empty()); // a missing package is silent
    EXPECT_FALSE(head->IsOpen());
    EXPECT_EQ(head->GetNoDirs(), 0u);
    EXPECT_EQ(head->GetDirectory(nullptr), nullptr);
    unsigned start = 7, end = 9;
    EXPECT_EQ(head->Open("same.txt", &start, &end), nullptr);
    EXPECT_EQ(start, 7u);
    EXPECT_EQ(end, 9u);
    char buffer[4];
    EXPECT_EQ(head->Read(buffer, 1, 4), 0u);
    EXPECT_EQ(head->GetString(buffer, 4), nullptr);
    EXPECT_EQ(head->SeekSet(0), 1u);
    EXPECT_EQ(head->Tell(), 0u);
    {
        KpFile same("same.txt", head, KPFILE_NORMAL);
        EXPECT_EQ(ReadAll(same), "from a");
    }
    DeleteChain(head);
}

TEST_F(KivpackChain, PathsMustBeSpelledAsStored)
{
    KpPackage* head = new KpPackage("a.kp", nullptr);
    unsigned start = 0, end = 0;
    EXPECT_NE(head->Open("only\\a.txt", &start, &end), nullptr);
    EXPECT_NE(head->Open("ONLY\\\\A.TXT", &start, &end), nullptr); // trailing '\' dropped
    EXPECT_NE(head->Open("same.txt", &start, &end), nullptr);      // root by bare name
    EXPECT_EQ(head->Open("only/a.txt", &start, &end), nullptr);
    EXPECT_EQ(head->Open(".\\only\\a.txt", &start, &end), nullptr);
    EXPECT_NE(head->Open("\\same.txt", &start, &end), nullptr); // "\" is the root, trimmed
    EXPECT_EQ(head->Open("only", &start, &end), nullptr);
    EXPECT_EQ(head->Open(nullptr, &start, &end), nullptr);
    // The first directory record is the root (hash 0).
    ASSERT_NE(head->GetDirectory(nullptr), nullptr);
    EXPECT_STREQ(head->GetDirectory(nullptr)->name, "");
    EXPECT_EQ(head->GetDirectory(""), head->GetDirectory(nullptr));
    DeleteChain(head);
}

TEST_F(KivpackChain, ReferencesAndDestroy)
{
    EXPECT_EQ(KpPackage::Attach(nullptr), nullptr);
    EXPECT_EQ(KpPackage::Detach(nullptr), nullptr);
    EXPECT_EQ(KpPackage::GetNext(nullptr), nullptr);
    EXPECT_EQ(KpPackage::Destroy(nullptr), nullptr);

    KpPackage* a = new KpPackage("a.kp", nullptr);
    KpPackage* head = new KpPackage("b.kp", a);
    KpFile stored("only\\a.txt", head, KPFILE_NORMAL); // holds a
    KpFile unpacked("only\\b.txt", head, KPFILE_NORMAL); // decoded, holds nothing
    ASSERT_TRUE(stored.IsValid());
    ASSERT_TRUE(unpacked.IsValid());
    KpFileInfo listing(head); // holds b
    {
        // A walk holds exactly one package at a time and ends at null.
        KpPackage* p = KpPackage::Attach(head);
        EXPECT_EQ(p, head);
        p = p->GetNext();
        EXPECT_EQ(p, a);
        EXPECT_EQ(p->GetNext(), nullptr);
    }
    // Rebuilding the chain: both go out of it, neither is deleted yet.
    EXPECT_EQ(head->Destroy(), a);
    EXPECT_EQ(a->Destroy(), nullptr);
    char text[8] = {};
    EXPECT_EQ(stored.Read(text, 1, sizeof text), 1u);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(ReadAll(unpacked), "bb");
    // The files and the listing release them; the sanitizer checks both are
    // freed exactly once.
}

} // namespace
