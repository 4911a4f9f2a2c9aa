// Layout files: one block of settings per window of the tree, depth first,
// read over the geometry the code gave the windows and written back in the
// same form.
#include "voengine/gui/VoWindow.h"

#include "kivpack/KpFile.h"
#include "platform/sys/Path.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GuiPixels.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Reads exactly `count` integers separated by blanks or tabs, nothing but
// blanks and the line end after them, each within [low, high].
bool ReadIntegers(const char* text, int count, long* out, const long* low, const long* high)
{
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p || *p == '\r' || *p == '\n')
            return false;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || v < low[i] || v > high[i])
            return false;
        out[i] = v;
        p = end;
        if (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return *p == '\0';
}

void Indent(FILE* file, int depth)
{
    for (int i = 0; i < depth; ++i)
        std::fputc(' ', file);
}

} // namespace

void VoWindow::LoadSetting(const char* key, const char* value)
{
    if (!key || !value || std::strcmp(key, "xywh") != 0)
        return;
    static const long kLow[4] = {-kMaxLayoutCoord, -kMaxLayoutCoord, 0, 0};
    static const long kHigh[4] = {kMaxLayoutCoord, kMaxLayoutCoord, kMaxLayoutCoord, kMaxLayoutCoord};
    long v[4];
    // Only a whole line of four numbers in range is taken.
    if (!ReadIntegers(value, 4, v, kLow, kHigh)) {
        LayoutValueRefused();
        return;
    }
    m_pos = EkCoord2d(float(v[0]), float(v[1]));
    m_clientSize = EkCoord2d(float(v[2]), float(v[3]));
}

void VoWindow::LayoutValueRefused()
{
    if (m_layoutRead && m_layoutRead->refused++ == 0)
        m_layoutRead->firstRefused = m_layoutRead->line;
}

VoWindow::LayoutRead* VoWindow::FindLayoutRead(KpFile* file)
{
    for (VoWindow* w = m_parent; w; w = w->m_parent)
        if (w->m_layoutRead && w->m_layoutRead->file == file)
            return w->m_layoutRead;
    return nullptr;
}

void VoWindow::LoadLayout(const char* path, KpFile* file)
{
    NfMain* main = NfMain::Get();
    LayoutRead own;
    LayoutRead* read = nullptr;
    // The window's own file, when the caller gives none.
    std::unique_ptr<KpFile> opened;
    char name[512];
    if (!file) {
        if (!path) {
            if (!m_layoutName)
                return;
            const int n = std::snprintf(name, sizeof name, "game\\layout\\%s.txt", m_layoutName);
            if (n < 0 || size_t(n) >= sizeof name)
                return;
            path = name;
        }
        opened = std::make_unique<KpFile>(path, main ? main->GetPackageList() : nullptr);
        if (!opened->IsValid())
            return; // no file: the window keeps the geometry its code gave it
        if (opened->GetSize() > kMaxLayoutBytes) {
            if (main)
                main->Write("\001VoWindow: %s is too large for a layout file (%u bytes), not read.\007\n", path,
                            opened->GetSize());
            return;
        }
        file = opened.get();
    } else {
        read = FindLayoutRead(file);
    }
    if (!read) {
        own.file = file;
        own.path = path ? path : "a layout file";
        read = &own;
    }
    m_layoutRead = read;
    char line[1024];
    while (file->GetString(line, sizeof line)) {
        // A longer line comes in pieces; each piece counts as a line.
        ++read->line;
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '#')
            continue;
        if (*p == '!')
            break;
        const size_t keyLength = std::strcspn(p, " \t");
        if (p[keyLength] == '\0')
            continue; // no separator: an empty value, which no key takes
        const std::string key(p, keyLength);
        LoadSetting(key.c_str(), p + keyLength + 1);
    }
    if (m_layoutCoversChildren)
        for (VoWindow* child = m_firstChild; child; child = child->m_sibling)
            child->LoadLayout(nullptr, file);
    m_layoutRead = nullptr;
    if (read == &own && own.refused > 0 && main)
        main->Write("\001VoWindow: %s: %d layout line%s refused (bad values), the first on line %d.\007\n", own.path,
                    own.refused, own.refused == 1 ? "" : "s", own.firstRefused);
}

void VoWindow::SaveLayout(FILE* file, int depth)
{
    FILE* own = nullptr;
    std::string target, temp;
    if (!file) {
        if (!m_layoutName)
            return;
        target = std::string("game\\layout\\") + m_layoutName + ".txt";
        pl::MakeDirs("game\\layout");
        own = pl::CreateTempBeside(target.c_str(), &temp);
        if (!own)
            return;
        file = own;
    }
    Indent(file, depth);
    std::fprintf(file, "# %s\r\n", m_layoutName ? m_layoutName : "");
    Indent(file, depth);
    std::fprintf(file, "xywh %d %d %d %d\r\n", GuiWhole(m_pos.x), GuiWhole(m_pos.y), GuiWhole(m_clientSize.x),
                 GuiWhole(m_clientSize.y));
    SaveUserdata(file, depth);
    Indent(file, depth);
    std::fputs("!\r\n", file);
    if (m_layoutCoversChildren)
        for (VoWindow* child = m_firstChild; child; child = child->m_sibling)
            child->SaveLayout(file, depth + 1);
    if (!own)
        return;
    // The file replaces the old one only when it was written whole.
    const bool written = !std::ferror(own);
    if (std::fclose(own) == 0 && written && pl::RenameFile(temp.c_str(), target.c_str()))
        return;
    pl::RemoveFile(temp.c_str());
}
