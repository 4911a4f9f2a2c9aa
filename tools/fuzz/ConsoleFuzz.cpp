// Feeds arbitrary text to the console as code lines, as typed input and as
// a batch file. Besides surviving it, a string value set from a line must
// come back unchanged through "user.ini".
#include "FrameworkFuzzKit.h"
#include "voengine/core/console/VoConsole.h"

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

    const std::string batch = fuzzkit::Scratch(".cfg", data, size);
    console.Read(batch.c_str());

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
