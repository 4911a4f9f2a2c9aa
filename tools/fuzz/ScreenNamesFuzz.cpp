// Feeds arbitrary names, as file listings and peers hand them to the
// aircraft screens, to the sticker name check and to the console lines the
// screens build. A name the check accepts must be a plain file name; a name
// the screens pass on must reach the console as exactly one value, whole.
#include "FrameworkFuzzKit.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/files/VoFiles.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// What the screens refuse before building a line (GuiScreenText::RunSets).
bool Passable(const std::string& v)
{
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\'')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string text(name.c_str());

    if (VoStickerName::IsValid(text.c_str())) {
        if (text.empty() || text.size() > size_t(VoStickerName::kMaxLength))
            fuzzkit::Fail("a sticker name of the wrong length was accepted");
        for (char c : text)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                fuzzkit::Fail("a sticker name with a character outside the rule was accepted");
    }

    // The names the screens pass on are file names and peers' names: a file
    // name is at most 255 bytes, and even all backslashes (each doubled by
    // quoting) it fits a console line.
    if (!Passable(text) || text.size() > 255)
        return 0;
    char quoted[NfConsoleLine::kMaxLine + 1];
    NfConsoleLine::Quote(text.c_str(), quoted, int(sizeof quoted));
    const std::string line = std::string("sets playerskin ") + quoted;
    NfConsoleLine parsed;
    if (parsed.Parse(line.c_str()) != NfConsoleLine::kCommand || std::strcmp(parsed.GetWord(), "sets") != 0)
        fuzzkit::Fail("the line lost its command");
    // Blanks are a value like any other and come back whole; only the empty
    // name is no argument at all.
    if (parsed.GetArgc() != (text.empty() ? 1 : 2))
        fuzzkit::Fail("a name became more than one argument");
    if (!text.empty() && parsed.GetArgv()[1] != text)
        fuzzkit::Fail("a name came through changed");
    return 0;
}
