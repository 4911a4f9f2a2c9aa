// The code each construct compiles to, word for word, in the notation of
// the bytecode listing (addresses dropped, jump targets as byte offsets).
#include "ScriptRig.h"

#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VocCompiler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using scripttest::Rig;

namespace {

// The listing of event E of object T as "OP operand; OP; ...", END dropped.
std::string Code(Rig& rig, const std::string& script)
{
    // A failed compile returns the compiler's listing in place of code, so the mismatch shows the
    // reason in the test output.
    if (!rig.Compile(script))
        return "error: " + rig.listing;
    const VoObjectEvent* e = rig.db.GetObjectByName("T")->FindEvent("E", nullptr);
    if (!e)
        return "no event E";
    TextLog log;
    std::istringstream lines(rig.db.GetCompiler()->DumpCode(e->GetCode(), size_t(e->GetCodeSize()), &log));
    std::string out, line;
    while (std::getline(lines, line)) {
        // The address takes ten characters, as in 0x00000008, and two blanks follow it, so cutting
        // twelve leaves the mnemonic and its operand.
        line = line.substr(12);
        // Short mnemonics are padded to four characters before the tab, so POP and JNT end up with
        // two blanks before their operand. The expected texts rely on that spacing.
        for (char& c : line)
            if (c == '\t')
                c = ' ';
        if (line == "END")
            break;
        out += (out.empty() ? "" : "; ") + line;
    }
    return out;
}

// Cells are numbered in declaration order: i is main[0], f main[1], s main[2], c main[3] to
// main[5] and t main[6]. A solitare statement adds main[7], a busy flag that is set on entry and
// cleared on the way out, also before a return or a continue that leaves the statement. While it
// is set, the else part runs instead.
struct CodeCase {
    const char* body; // statements of E; T has int i, float f, string s, coord3d c, trigger t
    const char* code;
};

// Jump targets count bytes, four to a word. In the if case PUSH, JNT, PUSH, POP and JMP take eight
// bytes apiece, so the else part starts at 5 * 8 = 0x28. Changing the size of an instruction
// therefore moves the targets of the jumps that pass over it.
TEST(VocCodeGen, ConstructsCompileToTheirCode)
{
    // Coordinates are pushed x, y, z and so popped in reverse, main[5] first. A string store
    // unlocks the old string before the POP; s = s locks it first, so that it survives its own
    // replacement. In i / f the left operand decides and f becomes an integer, while "7" + 1 turns
    // both sides into floats. In sync(i, 2.0) local[0] starts at 2.0 and loses 0.5 after each
    // wait, so at most four waits run.
    const CodeCase cases[] = {
        {"i = 5;", "PUSH 5 (0.00); POP  main[0]"},
        {"f = 0.25;", "PUSH 1048576000 (0.25); POP  main[1]"},
        {"i = 2.9;", "PUSH 1077516698 (2.90); FTOI; POP  main[0]"},
        {"s = \"ab\" << 5;", "PUSH new VoSharedString('ab'); PUSH 5 (0.00); ITOA; SADD; UNLOCK main[2]; POP  main[2]"},
        {"s = s;", "LOCK main[2]; PUSH main[2]; UNLOCK main[2]; POP  main[2]"},
        {"s = NULL;", "PUSH 0 (0.00); UNLOCK main[2]; POP  main[2]"},
        {"c = c - i;",
         "PUSH main[3]; PUSH main[4]; PUSH main[5]; PUSH main[0]; ITOC3D; C3DSUB; POP  main[5]; POP  main[4]; POP  "
         "main[3]"},
        {"c.y = 1;", "PUSH 1 (0.00); ITOF; POP  main[4]"},
        {"c.zebra = 1;", "PUSH 1 (0.00); ITOF; POP  main[5]"},
        {"c.w = 1;", "PUSH 1 (0.00); ITOC3D; POP  main[5]; POP  main[4]; POP  main[3]"},
        {"i.y = 1;", "PUSH 1 (0.00); POP  main[0]"},
        {"f = c.z;", "PUSH main[5]; POP  main[1]"},
        {"i = \"7\" + 1;", "PUSH new VoSharedString('7'); ATOF; PUSH 1 (0.00); ITOF; FADD; FTOI; POP  main[0]"},
        {"i = i / f;", "PUSH main[0]; PUSH main[1]; FTOI; IDIV; POP  main[0]"},
        {"i = f < i;", "PUSH main[1]; PUSH main[0]; ITOF; CMPFLT_LT; POP  main[0]"},
        {"i = s == \"x\";",
         "LOCK main[2]; PUSH main[2]; PUSH new VoSharedString('x'); CMPSTR_EQ; POP  main[0]"},
        {"i = f == 1;", "PUSH main[1]; PUSH 1 (0.00); ITOF; CMP_EQ; POP  main[0]"},
        {"i = i && f;",
         "PUSH main[0]; JNT  0x00000034; PUSH main[1]; FTOI; JNT  0x00000034; PUSH 1 (0.00); JMP  0x0000003c; PUSH 0 "
         "(0.00); POP  main[0]"},
        {"i = i || f;",
         "PUSH main[0]; JT   0x00000034; PUSH main[1]; FTOI; JT   0x00000034; PUSH 0 (0.00); JMP  0x0000003c; PUSH 1 "
         "(0.00); POP  main[0]"},
        {"i = !f;", "PUSH main[1]; FTOI; NOT; POP  main[0]"},
        {"c = -c;", "PUSH main[3]; PUSH main[4]; PUSH main[5]; C3DNEG; POP  main[5]; POP  main[4]; POP  main[3]"},
        {"i = t;", "PUSH main[6]; UDTOI 6; POP  main[0]"},
        {"c = coord3d(1, f, \"2\");",
         "PUSH 1 (0.00); ITOF; PUSH main[1]; PUSH new VoSharedString('2'); ATOF; POP  main[5]; POP  main[4]; POP  "
         "main[3]"},
        {"if (i) i = 1; else i = 2;",
         "PUSH main[0]; JNT  0x00000028; PUSH 1 (0.00); POP  main[0]; JMP  0x00000038; PUSH 2 (0.00); POP  main[0]"},
        {"while (i) i = 0;", "PUSH main[0]; JNT  0x00000028; PUSH 0 (0.00); POP  main[0]; JMP  0x00000000"},
        {"wait(1);", "PUSH 1 (0.00); ITOF; WAIT"},
        {"sync(i);", "PUSH 1056964608 (0.50); WAIT; PUSH main[0]; JNT  0x00000000"},
        {"sync(i, 2.0);",
         "PUSH main[0]; JT   0x00000074; PUSH 1073741824 (2.00); POP  local[0]; PUSH local[0]; PUSH 0 (0.00); "
         "CMPFLT_LE; JT   0x00000074; PUSH 1056964608 (0.50); WAIT; PUSH local[0]; PUSH 1056964608 (0.50); FSUB; "
         "POP  local[0]; PUSH main[0]; JNT  0x00000020"},
        {"solitare i = 1;",
         "PUSH main[7]; JT   0x00000040; PUSH 1 (0.00); POP  main[7]; PUSH 1 (0.00); POP  main[0]; PUSH 0 (0.00); POP "
         " main[7]"},
        {"solitare return; else kill;",
         "PUSH main[7]; JT   0x0000004c; PUSH 1 (0.00); POP  main[7]; PUSH 0 (0.00); POP  main[7]; RETURN; PUSH 0 "
         "(0.00); POP  main[7]; JMP  0x00000050; KILL"},
        {"while (1) solitare continue;",
         "PUSH 1 (0.00); JNT  0x00000060; PUSH main[7]; JT   0x00000058; PUSH 1 (0.00); POP  main[7]; PUSH 0 (0.00); "
         "POP  main[7]; JMP  0x00000000; PUSH 0 (0.00); POP  main[7]; JMP  0x00000000"},
        {"solitare while (1) continue;",
         "PUSH main[7]; JT   0x00000050; PUSH 1 (0.00); POP  main[7]; PUSH 1 (0.00); JNT  0x00000040; JMP  "
         "0x00000020; JMP  0x00000020; PUSH 0 (0.00); POP  main[7]"},
        {"kill; return;", "KILL; RETURN"},
        {"int a = 1, b, d = a; a = b;",
         "PUSH 1 (0.00); POP  local[0]; PUSH local[0]; POP  local[2]; PUSH local[1]; POP  local[0]"},
        {"Print(\"x\");", "PUSH new VoSharedString('x'); PUSH thread; CALL static_func Print"},
        {"Text(1);", "PUSH 1 (0.00); PUSH thread; CALL static_func Text; UNLOCK"},
        {"Vec(1);", "PUSH 1 (0.00); ITOF; PUSH thread; CALL static_func Vec; POP; POP; POP"},
        {"Add(1, 2);", "PUSH 1 (0.00); PUSH 2 (0.00); PUSH thread; CALL static_func Add; POP"},
        {"Before(1, c);",
         "PUSH 1 (0.00); ITOF; PUSH main[3]; PUSH main[4]; PUSH main[5]; PUSH process; CALL event <st0>:Before"},
    };
    for (const CodeCase& c : cases) {
        // A new rig per case keeps the object T of one case out of the next.
        Rig rig;
        // Before stands ahead of E so that E can call it. Its float and coord3d parameters make
        // the call convert the 1 and push c as three cells.
        const std::string script = std::string("object T { int i; float f; string s; coord3d c; trigger t;"
                                               " event Before(float a; coord3d p;) { Noop(); } event E { ") +
                                   c.body + " } }";
        EXPECT_EQ(Code(rig, script), c.code) << c.body;
    }
}

// The size is the highest number of cells on the stack at one moment, with the thread or process
// cell of a call included. In Add(1, Add(2, 3)) the peak is 1, 2, 3 and the thread of the inner
// call, so 4. In the Before case it is one float, three coordinates and the process, so 5.
TEST(VocCodeGen, StackSizesCountEveryCellHeldAtOnce)
{
    struct SizeCase {
        const char* body;
        int stack;
    };
    const SizeCase cases[] = {
        {"i = 1;", 1},
        {"Noop();", 1}, // the thread cell
        {"c = c + c;", 6},
        {"c = i;", 3},   // converted to coord3d
        {"PrintC(Vec(1));", 4}, // Vec's three cells and PrintC's thread
        {"i = Add(1, Add(2, 3));", 4},
        {"sync(i, 1);", 2},
        {"i = 1 + (2 + (3 + 4));", 4},
        {"Before(1, coord3d(1, 2, 3));", 5},
    };
    for (const SizeCase& c : cases) {
        Rig rig;
        // The assertion ends the test when a script fails to compile, before its event is looked
        // up and used.
        ASSERT_TRUE(rig.Compile(std::string("object T { int i; coord3d c; event Before(float a; coord3d p;) {"
                                            " Noop(); } event E { ") +
                                c.body + " } }"))
            << rig.listing;
        const VoObjectEvent* e = rig.db.GetObjectByName("T")->FindEvent("E", nullptr);
        EXPECT_EQ(e->GetStackSize(), c.stack) << c.body;
    }
}

TEST(VocCodeGen, ArgumentsComeFirstInAnEventsCells)
{
    Rig rig;
    ASSERT_TRUE(rig.Compile("object T { event E(coord3d p; int n;) { int first; first = n; } }"));
    const VoObjectEvent* e = rig.db.GetObjectByName("T")->FindEvent("E", nullptr);
    // A coord3d takes three cells, so p fills 0 to 2, n lands on 3 and the local variable follows
    // on 4. That makes 3 + 1 = 4 argument cells and 5 in all.
    EXPECT_EQ(e->GetCellIndex("p"), 0);
    EXPECT_EQ(e->GetCellIndex("n"), 3);
    EXPECT_EQ(e->GetCellIndex("first"), 4);
    EXPECT_EQ(e->GetDeclaration()->GetArgumentCells(), 4);
    EXPECT_EQ(e->GetCellCount(), 5);
}

} // namespace
