// Feeds arbitrary text to the configuration file reader and its tokenising,
// and writes it back both ways.
#include "FrameworkFuzzKit.h"
#include "voengine/core/console/VoConsole.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    const std::string path = fuzzkit::Scratch(".ini", data, size);
    const std::string copy = path + ".copy";
    {
        NfConfig config(path.c_str(), true);
        for (NfConfigString* line = config.GetFirstString(); line; line = line->GetNext()) {
            // Four indexes are tried on each line however few tokens it has, so short and empty
            // lines are also asked for tokens past their end.
            for (unsigned n = 0; n < 4; ++n) {
                fuzzkit::Touch(line->GetToken(n));
                if (const char* left = line->GetAssign(n, true))
                    fuzzkit::Touch(left);
                if (const char* right = line->GetAssign(n, false))
                    fuzzkit::Touch(right);
            }
            if (NfConfig::IsSectionLine(line->GetString())) {
                NfConfigString* key = config.FindStringOrNull("health", line);
                fuzzkit::Touch(key->GetToken(1));
            }
            fuzzkit::Touch(NfConfigString::GetToken(line->GetString(), 1, " =:;,()\t"));
        }
        // The search key is the input's last byte, so the fuzzer controls it: input "a=b" looks
        // for "b". Empty input has no last byte to index and gives an empty key.
        const std::string last = size ? std::string(1, char(data[size - 1])) : std::string();
        config.FindStringOrNull(last.c_str());
        config.AddString("sets added \"1\"");
        config.DelString("sets");
        config.SaveAs(copy.c_str());
    }
    // The block above has already destroyed the first config, so this one opens the path only
    // after that object's destructor has run.
    NfConfig again(path.c_str(), false);
    again.GetFirstString();
    return 0;
}
