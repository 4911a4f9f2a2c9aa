#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::string kTools = std::string(VO_SOURCE_ROOT) + "/tools";

// The scripts copied into a folder of their own, with a tools/deps.sh that
// only leaves a mark and fails: a run that gets as far as the build's first
// step leaves the mark and goes no further.
class ScriptCopy {
public:
    ScriptCopy()
    {
        m_ok = m_root.Ok() && toolrun::MakeFolders(m_root.Path() + "/tools") &&
               Copy("test.sh") && Copy("sanitized_configure.sh") &&
               Write("deps.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/../deps-ran\"\nexit 7\n");
    }
    bool Ok() const { return m_ok; }
    std::string Tool(const std::string& name) const { return m_root.Path() + "/tools/" + name; }
    bool DepsRan() const { return toolrun::Exists(m_root.Path() + "/deps-ran"); }
    void Forget() const { unlink((m_root.Path() + "/deps-ran").c_str()); }

private:
    bool Copy(const std::string& name) { return Write(name, toolrun::ReadAll(kTools + "/" + name)); }
    bool Write(const std::string& name, const std::string& text)
    {
        return !text.empty() && toolrun::WriteFile(Tool(name), text) && chmod(Tool(name).c_str(), 0755) == 0;
    }

    TempFolder m_root;
    bool m_ok = false;
};

} // namespace

// Both scripts keep every tool's command line: --help, an unknown option
// named and refused, and bad values refused with what was wrong.
TEST(ToolsScripts, TheTestScriptsAnswerHelpAndRefuseWhatTheyDoNotKnow)
{
    ScriptCopy copy;
    ASSERT_TRUE(copy.Ok());
    toolrun::ExpectCommandLineContract(copy.Tool("test.sh"), "test.sh",
                                       {{{"--jobs", "0"}, "'0'"},
                                        {{"--jobs=x"}, "'x'"},
                                        {{"--jobs"}, "--jobs needs a value"},
                                        {{"-R"}, "-R needs a value"}});
    toolrun::ExpectCommandLineContract(copy.Tool("sanitized_configure.sh"), "sanitized_configure.sh",
                                       {{{"build-x", "address"}, "'address'"}, {{"build-x"}, "ON or thread"}});
    EXPECT_FALSE(copy.DepsRan()) << "a refused command line builds nothing";
}

// The options test.sh accepts reach its first build step; the first value
// past a limit does not, nor an option ctest would take that it does not
// pass on without "--".
TEST(ToolsScripts, TheTestScriptBuildsOnlyForACommandLineItAccepts)
{
    ScriptCopy copy;
    ASSERT_TRUE(copy.Ok());
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, true},
        {{"--jobs", "1"}, true},
        {{"--jobs=0"}, false},
        {{"-R", "Kivpack", "-E", "Slow"}, true},
        {{"--", "--repeat", "until-fail:2"}, true},
        {{"--repeat", "until-fail:2"}, false},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.first)
            line += a + " ";
        SCOPED_TRACE(line);
        copy.Forget();
        const toolrun::Result r = toolrun::Run(copy.Tool("test.sh"), c.first);
        EXPECT_EQ(copy.DepsRan(), c.second) << r.err;
        EXPECT_EQ(r.status, c.second ? 7 : 2) << r.err;
    }
}
