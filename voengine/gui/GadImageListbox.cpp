/*
 * Fills a list box with one image entry per matching file and selects entries by image name. The
 * search runs through the main object's package list, and each entry adds itself to the list as it
 * is constructed.
 */
#include "voengine/gui/GadImageListbox.h"

#include "kivpack/KpFileInfo.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadImage.h"

#include <string>

namespace {

bool SameNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (pl::AsciiLower(static_cast<unsigned char>(a[i])) != pl::AsciiLower(static_cast<unsigned char>(b[i])))
            return false;
    // Both strings must end together, so "ab" does not match "abc".
    return i == a.size() && !b[i];
}

} // namespace

GadImageListbox::GadImageListbox(float x, float y, float w, float h, VoWindowCallback* callback,
                                 unsigned parentHandle)
    : GadListbox(x, y, w, h, callback, parentHandle, VOWINDOWSTYLE_PANEL)
{
    m_layoutName = "GadImageListbox";
}

int GadImageListbox::ListImages(const char* dir, const char* pattern)
{
    m_dir = dir ? dir : "";
    m_pattern = pattern ? pattern : "";
    ClearList();
    NfMain* main = NfMain::Get();
    KpFileInfo info(main ? main->GetPackageList() : nullptr);
    int count = 0;
    for (info.FindFirst((m_dir + "\\" + m_pattern).c_str()); info.IsValid(); info.FindNext()) {
        if (info.IsSubDir())
            continue;
        const std::string file = info.GetFilename();
        // The split is at the first dot: "sky.tga" gives "sky" as TGA, while "sky.old.tga" gives
        // "sky" with the ending "old.tga", which does not count as TGA.
        const size_t dot = file.find('.');
        const std::string name = file.substr(0, dot);
        const bool tga = dot != std::string::npos && SameNoCase(file.substr(dot + 1), "tga");
        // No pointer is kept, because the list box deletes its entries.
        new GadImage(m_dir.c_str(), name.c_str(), this, tga);
        // Counts files, including one whose texture could not be found.
        ++count;
    }
    return count;
}

bool GadImageListbox::SelectImage(const char* name)
{
    if (!name)
        return false;
    for (GadListboxEntry* e = m_first; e; e = e->GetNextEntry())
        if (auto* image = dynamic_cast<GadImage*>(e))
            if (image->GetImage() && SameNoCase(image->GetImage(), name)) {
                Select(e, true);
                return true;
            }
    return false;
}
