#include "ScriptTestKit.h"

#include "voengine/mission/VoCell.h"
#include "voengine/mission/VoCodeCheck.h"
#include "voengine/mission/VoEventType.h"
#include "voengine/mission/VoFunctionCall.h"
#include "voengine/mission/VoObject.h"
#include "voengine/mission/VoObjectEvent.h"
#include "voengine/mission/VoProcess.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>

using scripttest::Front;

namespace {
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The fuzzer's seeds and findings (tools/fuzz/run.sh script_fuzz): each
// script parses or is refused with a complete listing, as the fuzz target
// checks.
TEST(VocFuzzFixtures, EveryScriptParsesOrIsRefusedCleanly)
{
    const std::string dir = std::string(VO_TEST_SOURCE_DIR) + "/fuzz";
    DIR* d = opendir(dir.c_str());
    ASSERT_TRUE(d);
    int files = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        ++files;
        const std::string name = e->d_name;
        Front f;
        ParseTree t = f.Parse(ReadFile(dir + "/" + name));
        const std::string listing = f.Listing();
        if (t) {
            EXPECT_EQ(listing, "x.vos\n") << name;
            EXPECT_LE(ParseNode::Height(t.get()), VocCompiler::kMaxNesting + 2) << name;
        } else if (f.compiler.IsError()) {
            EXPECT_TRUE(EndsWith(listing, "x.vos : Aborting...\n")) << name << ": " << listing;
        } else {
            EXPECT_EQ(listing, "x.vos\nx.vos : Nothing to do.\n") << name;
        }
        if (name.rfind("seed_errors", 0) == 0) {
            EXPECT_EQ(listing, "x.vos\nx.vos(1) Parse error: Way too many arguments.\nx.vos : Aborting...\n");
        } else if (name.rfind("seed_", 0) == 0) {
            EXPECT_NE(t, nullptr) << name << ": " << listing;
        }
    }
    closedir(d);
    EXPECT_GE(files, 3);
}

// Answers every built-in with zeros of the declared size and releases its
// string arguments, as the fuzz target does.
class StandIn : public VoFunctionCall {
public:
    explicit StandIn(VoDatabase& db) : m_db(db) {}
    int Call(int id, VoCell* args) override
    {
        const VoEventType* f = nullptr;
        for (VoEventType* e = m_db.GetFunctionTypeByName(nullptr); e && !f; e = e->GetNext())
            if (e->GetId() == id)
                f = e;
        if (!f)
            return 0;
        f->ReleaseArguments(args, m_db.GetStrings());
        const int cells = f->GetReturnType() == VOTYPE_NONE ? 0 : VoTypeCells(f->GetReturnType());
        for (int i = 0; i < cells; ++i)
            args[i].SetBits(0);
        return cells;
    }

private:
    VoDatabase& m_db;
};

// The same fixtures compiled with the game's built-ins, their code checked,
// and every event without arguments run for a few refreshes: nothing
// crashes and no string outlives its processes.
TEST(VocFuzzFixtures, EveryScriptCompilesToSoundCodeAndRuns)
{
    const std::string dir = std::string(VO_TEST_SOURCE_DIR) + "/fuzz";
    DIR* d = opendir(dir.c_str());
    ASSERT_TRUE(d);
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string name = e->d_name;
        VoDatabase db(nullptr);
        StandIn builtins(db);
        builtins.SetupVoFunctions(db);
        builtins.SetupVoServerFunctions(db);
        db.SetInstructionBudget(20000);
        db.Compile(ReadFile(dir + "/" + name).c_str(), "fuzz.vos");
        EXPECT_EQ(VoCodeCheck::CheckAll(db), "") << name;
        if (name == "seed_machine.vos") {
            EXPECT_FALSE(db.IsError()) << db.GetCompiler()->GetText();
        }
        for (VoObject* o = db.GetObjectByName(nullptr); o; o = o->GetNext()) {
            VoProcess* p = db.NewProcess("fuzz", o, &builtins);
            const uint32_t handle = p ? p->GetHandle() : 0;
            for (VoObjectEvent* ev = o->GetFirstEvent(); ev && db.GetProcess(handle); ev = ev->GetNext())
                if (ev->GetDeclaration()->GetArgumentCells() == 0)
                    db.GetProcess(handle)->StartEvent(ev->GetDeclaration()->GetName(), nullptr, true);
        }
        for (int i = 0; i < 8; ++i)
            db.RefreshAll(0.3f);
        db.FlushProcesses();
        EXPECT_EQ(db.GetStrings().GetCount(), 0u) << name;
    }
    closedir(d);
}
} // namespace
