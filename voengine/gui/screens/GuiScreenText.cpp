/*
 * Gathers static helpers that reach the console, the language texts and the package files through
 * NfMain. They keep no state of their own, and each looks NfMain up anew and allows for its
 * absence.
 */
#include "voengine/gui/screens/GuiScreenText.h"

#include "kivpack/KpFile.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleLine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfZone.h"

#include <vector>

const char* GuiScreenText::Get(int n)
{
    NfMain* main = NfMain::Get();
    return NfZone::GetText(main ? &main->GetZone() : nullptr, n);
}

bool GuiScreenText::RunSets(const char* variable, const char* value)
{
    NfMain* main = NfMain::Get();
    NfConsole* console = main ? main->GetConsole() : nullptr;
    if (!console || !variable || !value)
        return false;
    // Read as unsigned bytes: where char is signed, letters from 0x80 up would be negative and be
    // refused as control characters.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; ++p)
        if (*p < 0x20 || *p == 0x7F || *p == '"' || *p == '\'') {
            main->Write("%s: the name cannot be set (it holds a quote or a control character)\n", variable);
            return false;
        }
    char quoted[NfConsoleLine::kMaxLine + 1];
    NfConsoleLine::Quote(value, quoted, int(sizeof quoted));
    console->Execute("sets %s %s", variable, quoted);
    return true;
}

std::string GuiScreenText::TypeName(const char* path)
{
    std::string name;
    pl::SplitPath(path ? path : "", nullptr, nullptr, &name, nullptr);
    return name;
}

bool GuiScreenText::ReadText(const char* path, std::string* text)
{
    NfMain* main = NfMain::Get();
    if (!path)
        return false;
    KpFile file(path, main ? main->GetPackageList() : nullptr, KPFILE_NORMAL);
    if (!file.IsValid())
        return false;
    // The size is found by seeking to the end and asking for the position; reading then needs the
    // way back to the start.
    file.Seek(0, 2);
    long size = long(file.Tell());
    file.Seek(0, 0);
    if (size > kMaxTextBytes) {
        if (main)
            main->Write("%s: longer than %ld bytes, the rest is not shown\n", path, kMaxTextBytes);
        size = kMaxTextBytes;
    }
    // One byte more than is read, for the closing zero.
    std::vector<char> buffer(size_t(size) + 1, '\0');
    const long got = size > 0 ? long(file.Read(buffer.data(), 1, unsigned(size))) : 0;
    buffer[size_t(got > 0 ? got : 0)] = '\0';
    // Copies up to the first zero byte, so anything after a zero inside the file is dropped. An
    // empty file gives an empty text and still true.
    text->assign(buffer.data());
    return true;
}
