// The "include" and "dump" directives: included scripts from folders and
// packages, their listings inside the including one, the limits on
// includes, and the dump file with its bytecode listing.
#include "LogCapture.h"
#include "ScriptRig.h"
#include "TempFolder.h"

#include "kivpack/KpPackage.h"
#include "kivpack/KpWriter.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VocCompiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using scripttest::Rig;

namespace {

std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Gives an empty text both for a missing file and for an empty one, so the tests can use it to
// show that nothing was written. Binary mode keeps line ends as they are on disk.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Answers the one predefined name "level" with a full path to a level file, and gives null for
// other names. An include of "@level" must then turn that path into the name of a script.
class Predefs : public scripttest::Recorder {
public:
    using Recorder::Recorder;
    const char* GetPredef(const char* name) override
    {
        return std::string(name) == "level" ? "C:\\game\\levels\\Attic.lvl" : nullptr;
    }
};

TEST(VocInclude, IncludedObjectsJoinTheDatabaseAndTheirListingsTheListing)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    // Write returns the path of the new file, so an empty result means that it failed.
    ASSERT_NE(folder.Write("base.vos", Bytes("#print \"in base\"\nobject Base { int hp; event Heal { hp = 10; } }")),
              "");
    ASSERT_NE(folder.Write("broken.vos", Bytes("object Broken { event E {\n\n x = 1; } }")), "");
    Rig rig;
    rig.db.AddIncludePath("nowhere");
    rig.db.AddIncludePath(folder.Path().c_str());
    EXPECT_TRUE(rig.Compile("#include \"base.vos\"\n#include \"broken.vos\"\n"
                            "object T { inherit Base; event Main { Heal(); PrintI(hp); } }"))
        << rig.listing;
    EXPECT_EQ(rig.listing, "x.vos\n"
                           "base.vos\nbase.vos(1) : in base\n"
                           "broken.vos\nbroken.vos(3) : Error: x is not declared.\n"
                           "broken.vos : Warning: Object Broken is probably invalid.\n");
    EXPECT_FALSE(rig.db.IsError()); // the included script's error is its own
    VoProcess* p = rig.db.NewProcess("p", rig.db.GetObjectByName("T"), &rig.recorder);
    // Heal is an event of Base, called on a process of T. The recorded 10 shows that it wrote the
    // same hp cell that Main reads through its inherited variables.
    p->StartEvent("Main", nullptr, true);
    EXPECT_EQ(rig.recorder.Joined(), "I:10");
}

TEST(VocInclude, AFailingIncludedScriptShowsItsOwnAbort)
{
    TempFolder folder;
    ASSERT_NE(folder.Write("bad.vos", Bytes("object {")), "");
    Rig rig;
    rig.db.AddIncludePath(folder.Path().c_str());
    // The parse error aborts bad.vos alone. The including script goes on with its second line, so
    // the print after the include still reaches the listing.
    EXPECT_TRUE(rig.Compile("#include \"bad.vos\"\n#print \"after\""));
    EXPECT_EQ(rig.listing, "x.vos\nbad.vos\nbad.vos(1) : Parse error 330.\nbad.vos : Aborting...\nx.vos(2) : after\n");
}

TEST(VocInclude, FilesComeFromPackagesAndPredefinedNames)
{
    TempFolder folder;
    KpWriter writer;
    const std::string attic = "object Attic { int rooms; }";
    ASSERT_TRUE(writer.AddFile("scripts\\attic.vos", attic.data(), attic.size(), KpEncoding::Store));
    const std::string archive = folder.File("s.kp");
    ASSERT_TRUE(writer.Write(archive.c_str()));
    // The archive has to be written before the package opens it. The package is also declared
    // ahead of the database that holds a pointer to it, so it is destroyed after the database.
    KpPackage package(archive.c_str(), nullptr);
    ASSERT_TRUE(package.IsOpen());

    VoDatabase db(&package);
    Predefs predefs(db);
    db.SetPredefHandler(&predefs);
    db.AddIncludePath("scripts");
    // The handler's answer, C:\game\levels\Attic.lvl, loses its folder and has its extension
    // replaced by .vos. With the include path in front this finds scripts\attic.vos in the
    // package, where case does not matter.
    db.Compile("#include \"@level\"", "x.vos");
    EXPECT_FALSE(db.IsError()) << db.GetCompiler()->GetText();
    EXPECT_NE(db.GetObjectByName("Attic"), nullptr);
    db.Compile("#include \"ATTIC.VOS\"\n#include \"@nothing\"", "x.vos");
    EXPECT_EQ(std::string(db.GetCompiler()->GetText()),
              "x.vos\nATTIC.VOS\nx.vos(2) : Error: Couldn't read included file ''.\n");
}

TEST(VocInclude, IncludesCannotLoopNestWithoutEndOrHoldNul)
{
    // An included script looks for its own includes under the data root
    // alone, which the package stands for here.
    TempFolder folder;
    KpWriter writer;
    // An assertion inside the lambda leaves only the lambda, so a failed AddFile is reported but
    // the test goes on.
    const auto add = [&](const std::string& name, const std::string& text) {
        ASSERT_TRUE(writer.AddFile(name.c_str(), text.data(), text.size(), KpEncoding::Store));
    };
    add("a.vos", "#include \"b.vos\"");
    add("b.vos", "#include \"A.VOS\"");
    // The length has to be given, since a string built from the bare literal would stop at the
    // NUL: 10 characters of #print "x", the NUL and 6 of object make 17.
    add("nul.vos", std::string("#print \"x\"\0object", 17));
    // d0 includes d1 ... each a different file: the chain stops at the limit.
    for (int i = 0; i < 20; ++i)
        add("d" + std::to_string(i) + ".vos", "#include \"d" + std::to_string(i + 1) + ".vos\"");
    const std::string archive = folder.File("s.kp");
    ASSERT_TRUE(writer.Write(archive.c_str()));
    KpPackage package(archive.c_str(), nullptr);

    VoDatabase db(&package);
    VocCompiler& compiler = *db.GetCompiler();
    // A.VOS is recognised as the a.vos already in the chain, whatever its case. The error is
    // recorded in b.vos, whose own compiler finds the loop, so the flag of the outermost one stays
    // clear.
    db.Compile("#include \"a.vos\"", "x.vos");
    EXPECT_EQ(std::string(compiler.GetText()),
              "x.vos\na.vos\nb.vos\nb.vos(1) : Error: Included file 'A.VOS' includes itself.\n");
    EXPECT_FALSE(compiler.IsError());
    // Here the including script reports the error, because the file is refused before it is
    // compiled. So nul.vos gets no heading in the listing, and the flag of the outermost compiler
    // is set.
    db.Compile("#include \"nul.vos\"", "x.vos");
    EXPECT_EQ(std::string(compiler.GetText()), "x.vos\nx.vos(1) : Error: Included file 'nul.vos' holds a NUL byte.\n");
    EXPECT_TRUE(compiler.IsError());
    db.Compile("#include \"d0.vos\"", "x.vos");
    const std::string listing = compiler.GetText();
    // x.vos is at depth 1 and d0 at 2, so d14 is at 16, the deepest level allowed, and its include
    // of d15 is refused.
    EXPECT_NE(listing.find("d14.vos\nd14.vos(1) : Error: Includes nested too deep at 'd15.vos'.\n"), std::string::npos)
        << listing;
    // A script that is compiled puts its name on a line of its own. The error message also names
    // d15.vos, but with a quote after it, so this search finds only such a heading.
    EXPECT_EQ(listing.find("d15.vos\n"), std::string::npos);
}

TEST(VocDump, TheNextCompletedEventIsWrittenToTheDumpFile)
{
    TempFolder folder;
    Rig rig;
    rig.db.SetDumpFolder(folder.Path().c_str());
    // A dump directive applies to the next event completed and is then used up: d.txt gets E but
    // not F. Without a name the output goes to VocDump.txt.
    EXPECT_TRUE(rig.Compile("#dump \"early.txt\"\n"
                            "object T { int a; #dump \"d.txt\" event E { a = 5; } event F { a = 6; }\n"
                            " #dump action Go(a == 2) { a = 0.25; } }"));
    EXPECT_EQ(rig.listing, "x.vos\n");
    // Before the object: cleared by the object's start.
    EXPECT_EQ(ReadFile(folder.File("early.txt")), "");
    EXPECT_EQ(ReadFile(folder.File("d.txt")), "== OBJECT ==\n"
                                             "Heapreq: 1\n"
                                             "== EVENT E ==\n"
                                             "Heapreq: 0\n"
                                             "Stackreq: 1\n"
                                             "Autoexec: (off)\n"
                                             "== EVENT BYTECODE ==\n"
                                             "0x00000000  PUSH\t5 (0.00)\n"
                                             "0x00000008  POP \tmain[0]\n"
                                             "0x00000010  END\n");
    // The heap has grown from 1 cell to 2 because the action keeps a flag in main[1]. Its code
    // clears the flag, then waits 0.25 and tests a == 2, going back to 0x10 until the test holds.
    // Only then is the flag set and the body run, which turns 0.25 into an integer for a.
    EXPECT_EQ(ReadFile(folder.File("VocDump.txt")), "== OBJECT ==\n"
                                                    "Heapreq: 2\n"
                                                    "== EVENT Go ==\n"
                                                    "Heapreq: 0\n"
                                                    "Stackreq: 2\n"
                                                    "Autoexec: (on)\n"
                                                    "== EVENT BYTECODE ==\n"
                                                    "0x00000000  PUSH\t0 (0.00)\n"
                                                    "0x00000008  POP \tmain[1]\n"
                                                    "0x00000010  PUSH\t1048576000 (0.25)\n"
                                                    "0x00000018  WAIT\n"
                                                    "0x0000001c  PUSH\tmain[0]\n"
                                                    "0x00000024  PUSH\t2 (0.00)\n"
                                                    "0x0000002c  CMP_EQ\n"
                                                    "0x00000030  JNT \t0x00000010\n"
                                                    "0x00000038  PUSH\t1 (0.00)\n"
                                                    "0x00000040  POP \tmain[1]\n"
                                                    "0x00000048  PUSH\t1048576000 (0.25)\n"
                                                    "0x00000050  FTOI\n"
                                                    "0x00000054  POP \tmain[0]\n"
                                                    "0x0000005c  END\n");
}

TEST(VocDump, DumpPathsStayInsideTheDumpFolder)
{
    TempFolder folder;
    Rig rig;
    rig.db.SetDumpFolder(folder.Path().c_str());
    // Absolute paths, drive letters and parent steps are refused. The last path would come back to
    // a place inside the folder, but a ".." is enough to turn it down. The result is a warning,
    // and the exact listing shows that it is the sole message.
    for (const char* path : {"../out.txt", "/tmp/out.txt", "a/../../out.txt", "C:\\out.txt", "sub\\..\\x"}) {
        rig.Compile(std::string("object T { int a; #dump \"") + path + "\" event E { a = 1; } }");
        EXPECT_EQ(rig.listing, std::string("x.vos\nx.vos : Warning: Failed to open dumpfile \"") + path + "\".\n");
    }
    // Looks one level above the folder, where the first path would have put its file.
    EXPECT_EQ(ReadFile(folder.Path() + "/../out.txt"), "");
}

TEST(VocDump, TheListingShowsEveryOperandKind)
{
    Rig rig;
    ASSERT_TRUE(rig.Compile("object T { string s; event Go2 { trigger t; PrintI(t); kill; }"
                            " event Go(int n;) { s = \"hi\" << n; Print(s); Go2(); } }"));
    // A second compile into the same database leaves T in place, and the code of its events can
    // still be listed afterwards.
    ASSERT_TRUE(rig.Compile("object U { event E { PrintI(1); } }"));
    const VoObjectEvent* go = rig.db.GetObjectByName("T")->FindEvent("Go", nullptr);
    ASSERT_NE(go, nullptr);
    TextLog log;
    const std::string listing = rig.db.GetCompiler()->DumpCode(go->GetCode(), size_t(go->GetCodeSize()), &log);
    // The string operand is stored in the code itself: with its opcode, 'hi' takes the 12 bytes up
    // to 0x0c. The argument n is local[0], while s is main[0]. Print gets a locked string and the
    // thread, whereas the call to the event Go2 gets the process.
    EXPECT_EQ(listing, "0x00000000  PUSH\tnew VoSharedString('hi')\n"
                       "0x0000000c  PUSH\tlocal[0]\n"
                       "0x00000014  ITOA\n"
                       "0x00000018  SADD\n"
                       "0x0000001c  UNLOCK\tmain[0]\n"
                       "0x00000024  POP \tmain[0]\n"
                       "0x0000002c  LOCK\tmain[0]\n"
                       "0x00000034  PUSH\tmain[0]\n"
                       "0x0000003c  PUSH\tthread\n"
                       "0x00000040  CALL\tstatic_func Print\n"
                       "0x00000048  PUSH\tprocess\n"
                       "0x0000004c  CALL\tevent <st0>:Go2\n"
                       "0x00000054  END\n");
    const VoObjectEvent* go2 = rig.db.GetObjectByName("T")->FindEvent("Go2", nullptr);
    // PrintI takes an integer, so the trigger is converted first; the 6 after UDTOI is its type
    // number.
    EXPECT_EQ(std::string(rig.db.GetCompiler()->DumpCode(go2->GetCode(), size_t(go2->GetCodeSize()), &log)),
              "0x00000000  PUSH\tlocal[0]\n"
              "0x00000008  UDTOI\t6\n"
              "0x00000010  PUSH\tthread\n"
              "0x00000014  CALL\tstatic_func PrintI\n"
              "0x0000001c  KILL\n"
              "0x00000020  END\n");

    // Words the listing does not name, and code cut short.
    const uint32_t odd[] = {VOP_PUSH_THREAD, VOP_CALL_STATIC, 0, VOP_CALL_DYNAMIC, 0, 33, 7, VOP_END};
    // The second argument is the number of words. A static call with a zero operand is shown with
    // a question mark and takes one word less than the dynamic call. The unknown word 33 ends the
    // listing, so the 7 and VOP_END behind it are not shown.
    EXPECT_EQ(std::string(rig.db.GetCompiler()->DumpCode(odd, 8, &log)),
              "0x00000000  PUSH\tthread\n"
              "0x00000004  CALL\tdynamic_func ? (static_func was NULL)\n"
              "0x0000000c  CALL\tdynamic_func ?\n"
              "0x00000014  ???\n");
    const uint32_t cut[] = {VOP_PUSH, 5, VOP_PUSH_STRING, 9, 0x41414141};
    // The PUSH is complete and is listed. The string after it gives a length of 9, more than the
    // single word left can hold, so the listing stops there and does not read past the end.
    EXPECT_EQ(std::string(rig.db.GetCompiler()->DumpCode(cut, 5, &log)), "0x00000000  PUSH\t5 (0.00)\n"
                                                                        "0x00000008  ???\n");
    // With one word the PUSH lacks its operand, so not even the opcode is named.
    EXPECT_EQ(std::string(rig.db.GetCompiler()->DumpCode(cut, 1, &log)), "0x00000000  ???\n");
    EXPECT_EQ(std::string(rig.db.GetCompiler()->DumpCode(nullptr, 0, &log)), "[***] View error: pCode == NULL\n");
}

} // namespace

namespace {

TEST(VocLimits, RefusedVariablesAndArgumentsAreCompileErrors)
{
    // An object that a script it includes inherits is frozen: it takes no
    // more variables, since the inheriting object placed its block by the
    // size it had then.
    TempFolder folder;
    KpWriter writer;
    const std::string inheriting = "object B { inherit A; }";
    ASSERT_TRUE(writer.AddFile("b.vos", inheriting.data(), inheriting.size(), KpEncoding::Store));
    const std::string archive = folder.File("s.kp");
    ASSERT_TRUE(writer.Write(archive.c_str()));
    KpPackage package(archive.c_str(), nullptr);
    VoDatabase db(&package);
    db.Compile("object A { int early;\n#include \"b.vos\"\n int late; }", "x.vos");
    EXPECT_EQ(std::string(db.GetCompiler()->GetText()),
              "x.vos\nb.vos\nx.vos(3) : Error: Object A can't take more variables.\n"
              "x.vos : Warning: Object A is probably invalid.\n");

    std::string arguments;
    // The loop runs up to and including kMaxArguments, which gives one argument more than allowed.
    for (int i = 0; i <= VoEventType::kMaxArguments; ++i)
        arguments += "int a" + std::to_string(i) + "; ";
    Rig rig;
    EXPECT_FALSE(rig.Compile("object T { event E(" + arguments + ") { Noop(); } }"));
    // The refused event type is taken out again, so E does not remain half declared.
    EXPECT_EQ(rig.listing, "x.vos\nx.vos(1) : Error: Too many arguments for event E.\nx.vos : Event type E removed.\n"
                           "x.vos : Warning: Object T is probably invalid.\n");
}

TEST(VocLimits, StringsAreCutAtTheirLongestWithALine)
{
    // The capture has to be in place before the event runs, because the cut is reported in the log
    // and not in the compiler's listing.
    LogCapture log;
    Rig rig;
    // The 16 characters double with each join: 32768 after the eleventh, and 16 * 2^12 = 65536 on
    // the twelfth, one more than a string may hold.
    ASSERT_TRUE(rig.Compile("object T { string s; event Main { int n = 0; s = \"0123456789abcdef\";"
                            " while (n < 12) { s = s << s; n = n + 1; } PrintI(s == s); } }"));
    VoProcess* p = rig.db.NewProcess("p", rig.db.GetObjectByName("T"), &rig.recorder);
    p->StartEvent("Main", nullptr, true);
    // The cell holds a handle and not the text, so the string is looked up in the database's
    // table.
    EXPECT_EQ(rig.db.GetStrings().Get(p->GetMain()[0].Handle())->GetLength(), VoStringTable::kMaxLength);
    ASSERT_EQ(log.Lines().size(), 1u); // 2^16 characters on the twelfth join
    EXPECT_EQ(log.Lines()[0], "Script error in event Main of process 'p': joined string cut to 65535 characters\n");
}

} // namespace
