// Feeds arbitrary text to the game program as "user.ini": its "bind",
// "unbind", "MouseView" and other lines run through the console into the
// binding tables. Saving the tables, reading the saved file and saving
// again must give the same file.
#include "FrameworkFuzzKit.h"

#include "app/GameApplication.h"
#include "app/GameMain.h"

#include "platform/sys/Path.h"
#include "voengine/core/console/VoConsole.h"

#include <memory>
#include <string>

namespace {

std::string ReadAll(const std::string& path)
{
    std::string out;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            out.append(chunk, n);
        fclose(f);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    const std::string root = "/tmp/vo_fuzz_bindings_" + std::to_string(getpid());
    pl::MakeDirs(root.c_str());
    pl::SetDataRoot(root);
    const std::string input = fuzzkit::Scratch(".ini", data, size);
    const std::string ini = root + "/user.ini";
    {
        GameApplication app(GameApplication::Setup{});
        NfConsole* console = app.GetMain()->GetConsole();
        // Only the game's own lines: the framework's would change the
        // files and settings of this process.
        console->Read(input.c_str());
        remove(ini.c_str());
        app.SaveBindings();
        const std::string first = ReadAll(ini);
        app.ResetBindings();
        console->Read(ini.c_str());
        app.SaveBindings();
        if (ReadAll(ini) != first)
            fuzzkit::Fail("the saved bindings did not come back the same");
    }
    remove(ini.c_str());
    remove(input.c_str());
    return 0;
}
