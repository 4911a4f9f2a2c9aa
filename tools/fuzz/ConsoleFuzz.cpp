// Feeds arbitrary text to the console as code lines, as typed input and as
// a batch file. Besides surviving it, a string value set from a line must
// come back unchanged through "user.ini", and a batch file must leave the
// game's own files as they were.
#include "FrameworkFuzzKit.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/VoConsole.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class Owner : public NfConsoleCallback {
public:
    bool ConsoleVariable(unsigned, void*, bool) override { return true; }
    bool ConsoleCommand(unsigned, int argc, char** argv, bool) override
    {
        for (int i = 0; i < argc; ++i)
            fuzzkit::Touch(argv[i]);
        return true;
    }
};

// Values that a sets line can carry: not empty, no leading blank (quoted
// arguments skip them), no line breaks, no zero bytes.
bool Savable(const std::string& v)
{
    return !v.empty() && v.size() <= 255 && v[0] != ' ' && v.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Owner owner;
    NfConsole console;
    console.AddVariable("number", NFVAR_INTEGER, &owner, 1, NFVAR_SAVED);
    console.AddVariable("flag", NFVAR_BOOLEAN, &owner, 2, NFVAR_SAVED);
    console.AddVariable("text", NFVAR_STRING, &owner, 3, NFVAR_SAVED);
    console.AddCommand("command", &owner, 4, NFCMD_PLAIN);

    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        console.Execute("%s", line.c_str());
        console.Execute("command %s", line.c_str());
        start = end + 1;
    }
    console.Activate(0.5f);
    console.Input("%s", std::string(text.c_str()).c_str());
    console.Input("\r");

    // A batch file runs restricted: whatever it logs into, the game's own
    // files (here "user.ini" in a data root of this run) keep their text.
    const std::string root = fuzzkit::Scratch(".root", nullptr, 0) + ".d";
    pl::MakeDirs(root.c_str());
    const std::string user = root + "/user.ini";
    if (FILE* f = std::fopen(user.c_str(), "wb")) {
        std::fputs("keep\n", f);
        std::fclose(f);
    }
    pl::SetDataRoot(root);
    const std::string batch = fuzzkit::Scratch(".cfg", data, size);
    console.Read(batch.c_str());
    console.Log(nullptr);
    pl::SetDataRoot("");
    char kept[8] = {};
    if (FILE* f = std::fopen(user.c_str(), "rb")) {
        const size_t got = std::fread(kept, 1, sizeof kept - 1, f);
        std::fclose(f);
        kept[got] = 0;
    }
    if (std::strcmp(kept, "keep\n") != 0)
        fuzzkit::Fail("a batch file emptied a file of the game");

    const std::string value(text.c_str());
    if (Savable(value) && console.SetVariable("text", value.c_str())) {
        const std::string user = fuzzkit::Scratch(".ini", nullptr, 0);
        if (console.Save(user.c_str())) {
            NfConsole fresh;
            fresh.Read(user.c_str());
            const char* back = fresh.GetStringVariable("text");
            if (!back || value != back)
                fuzzkit::Fail("a saved value came back changed");
        }
    }
    return 0;
}
