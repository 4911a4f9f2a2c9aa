#pragma once
#include "voengine/gui/GadFolder.h"

#include <string>

class GadListbox;

// A tab of the object picker: one category of objects in a list. Showing
// the page selects the list's entry again, so the preview follows the tab.
class ObjectFolder : public GadFolder {
public:
    // A tab shows this many characters of its category at most.
    static constexpr size_t kMaxTabText = 31;
    static constexpr float kListX = 10.0f, kListY = 5.0f, kListWidth = 240.0f, kListHeight = 295.0f;
    static constexpr float kBarLength = 300.0f;

    // The list's events go to listCallback.
    ObjectFolder(GadFolderGroup* group, const std::string& category, VoWindowCallback* listCallback);

    void Unhide() override;

    // The category as the catalogue names it (the tab may show less).
    const std::string& GetCategory() const { return m_category; }
    GadListbox* GetList() const { return m_list; }
    GadFolderButton* GetTab() const { return m_tab; }
    // The tab's text: the category's first kMaxTabText characters.
    static std::string TabText(const std::string& category);

private:
    ObjectFolder(GadFolderGroup* group, GadFolderButton* tab, const std::string& category,
                 VoWindowCallback* listCallback);

    std::string m_category;
    GadFolderButton* m_tab;
    GadListbox* m_list = nullptr;
};
