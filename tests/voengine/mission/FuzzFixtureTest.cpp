#include "ScriptTestKit.h"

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

// The fuzzer's seeds and findings (tools/fuzz/run_script.sh): each script
// parses or is refused with a complete listing, as the fuzz target checks.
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
} // namespace
