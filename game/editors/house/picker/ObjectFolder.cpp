/*
 * Builds one tab page of the picker: the public constructor makes the tab button and passes it to
 * the private one, which adds the list as a child window of the page. Unhide then repeats the
 * list's selection whenever the page comes back.
 */
#include "editors/house/picker/ObjectFolder.h"

#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadListboxEntry.h"
#include "voengine/gui/screens/GuiScrollList.h"

// The button is made here, in the delegation, so that the one pointer can go both to GadFolder and
// to m_tab.
ObjectFolder::ObjectFolder(GadFolderGroup* group, const std::string& category, VoWindowCallback* listCallback)
    : ObjectFolder(group, new GadFolderButton(TabText(category).c_str(), group), category, listCallback)
{
}

ObjectFolder::ObjectFolder(GadFolderGroup* group, GadFolderButton* tab, const std::string& category,
                           VoWindowCallback* listCallback)
    : GadFolder(group, tab), m_category(category), m_tab(tab)
{
    m_layoutName = "ObjectFolder";
    m_list = new GadListbox(kListX, kListY, kListWidth, kListHeight, listCallback, GetHandle(), VOWINDOWSTYLE_PANEL);
    GuiScrollList::Fit(m_list, kBarLength, 0.0f, 0.0f);
}

std::string ObjectFolder::TabText(const std::string& category)
{
    return category.size() > kMaxTabText ? category.substr(0, kMaxTabText) : category;
}

void ObjectFolder::Unhide()
{
    GadFolder::Unhide();
    if (m_list && m_list->GetSelected())
        m_list->Select(m_list->GetSelected(), true);
}
