/*
 * Fills a list box with the files a directory search finds and selects rows by file name or by
 * shown text. ListFiles drops subdirectories and refused names, then takes a row's text either
 * from a chunk inside the file or from the name itself. The row keeps the unchanged file name
 * beside that text, which is why the two selection methods can give different results. Both share
 * SelectWhere and differ only in the getter they pass.
 */
#include "voengine/gui/GadFileListbox.h"

#include "kivpack/KpFileInfo.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/gui/GadFileEntry.h"

#include <cstring>
#include <string>

namespace {

bool SameNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // The end is tested only after the characters matched, so both strings must end together
        // and a mere prefix is no match.
        if (pl::AsciiLower(static_cast<unsigned char>(*a)) != pl::AsciiLower(static_cast<unsigned char>(*b)))
            return false;
        if (!*a)
            return true;
    }
}

} // namespace

GadFileListbox::GadFileListbox(float x, float y, float w, float h, VoWindowCallback* callback,
                               unsigned parentHandle)
    : GadListbox(x, y, w, h, callback, parentHandle, VOWINDOWSTYLE_PANEL)
{
    m_layoutName = "GadFileListbox";
}

bool GadFileListbox::IsSafeFilename(const char* name)
{
    if (!name || !*name)
        return false;
    // Bytes are read as unsigned so that those from 0x80 up are not negative and taken for control
    // characters. The loop stops before the final zero, which strchr would otherwise find in its
    // list.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        if (*p < 0x20 || *p == 0x7F || std::strchr("\"';\\/", *p))
            return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

int GadFileListbox::ListFiles(const char* dir, const char* pattern, uint32_t chunkId, bool keepExtension,
                              bool underscoresAsBlanks, bool clear)
{
    m_keepExtension = keepExtension;
    m_underscoresAsBlanks = underscoresAsBlanks;
    m_dir = dir ? dir : "";
    m_pattern = pattern ? pattern : "";
    if (clear)
        ClearList();
    NfMain* main = NfMain::Get();
    KpFileInfo info(main ? main->GetPackageList() : nullptr);
    const std::string search = m_dir + "\\" + m_pattern;
    int count = 0, refused = 0;
    for (info.FindFirst(search.c_str()); info.IsValid(); info.FindNext()) {
        if (info.IsSubDir())
            continue;
        const char* name = info.GetFilename();
        // Checked before the name is joined to a path or stored in a row.
        if (!IsSafeFilename(name)) {
            ++refused;
            continue;
        }
        // With a chunk id, a file that cannot be read or lacks the chunk is passed over without
        // being counted as refused. A chunk without a string still gets a row, with empty text.
        if (chunkId != 0) {
            VoChunkContainer file;
            if (!file.Read((m_dir + "\\" + name).c_str()))
                continue;
            VoChunk* chunk = file.GetChunkByID(int(chunkId));
            if (!chunk)
                continue;
            const char* text = chunk->ReadString();
            new GadFileEntry(name, text ? text : "", this);
            ++count;
            continue;
        }
        std::string text = name;
        if (!keepExtension || underscoresAsBlanks) {
            // The text is cut at the first dot, not the last: "a.b.txt" is shown as "a". A name
            // without a dot stays whole.
            size_t end = keepExtension ? text.size() : text.find('.');
            if (end == std::string::npos)
                end = text.size();
            text.resize(end);
            if (underscoresAsBlanks)
                for (char& c : text)
                    if (c == '_')
                        c = ' ';
        }
        new GadFileEntry(name, text.c_str(), this);
        ++count;
    }
    if (refused > 0 && main)
        main->Write("\001GadFileListbox: %d file name%s in %s left out (quotes, separators or control "
                    "characters).\007\n",
                    refused, refused == 1 ? "" : "s", m_dir.c_str());
    return count;
}

bool GadFileListbox::SelectFile(const char* filename) { return SelectWhere(filename, &GadFileEntry::GetFilename); }

bool GadFileListbox::SelectFileByText(const char* text) { return SelectWhere(text, &GadFileEntry::GetText); }

bool GadFileListbox::SelectWhere(const char* key, const char* (GadFileEntry::*field)())
{
    // A null key takes the first row of whatever kind, while the search below looks at file
    // entries only.
    if (!key) {
        if (!m_first)
            return false;
        Select(m_first, true);
        return true;
    }
    for (GadListboxEntry* e = m_first; e; e = e->GetNextEntry())
        if (auto* file = dynamic_cast<GadFileEntry*>(e)) {
            const char* value = (file->*field)();
            // An entry without a file name gives null here and can never match.
            if (value && SameNoCase(value, key)) {
                Select(e, true);
                return true;
            }
        }
    return false;
}
