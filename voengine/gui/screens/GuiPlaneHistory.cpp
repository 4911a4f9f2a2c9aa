/*
 * Puts a picture and a history text side by side on one folder page. The constructor makes both
 * gadgets as children of the page, the picture with no image and the text with "Nada" in it.
 * ShowAircraft later fills both from files named after the scene file's type name.
 */
#include "voengine/gui/screens/GuiPlaneHistory.h"

#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/GadVertiDragbar.h"
#include "voengine/gui/screens/GuiScreenText.h"

#include <string>

GuiPlaneHistory::GuiPlaneHistory(GadFolderGroup* group, GadFolderButton* tab) : GadFolder(group, tab)
{
    SetFillColor(EkColorInt(0u));
    m_picture = new GadImage(static_cast<const char*>(nullptr), nullptr, 10.0f, 10.0f, nullptr, GetHandle(), false,
                             true);
    m_text = new GadTextbox("Nada", 286.0f, 10.0f, 240.0f, 220.0f, GetHandle(), nullptr);
    auto* bar = new GadVertiDragbar(0.0f, 0.0f, 100.0f, m_text->GetHandle(), m_text);
    m_text->SetVertiScrollbar(bar);
}

GuiPlaneHistory::~GuiPlaneHistory() = default;

bool GuiPlaneHistory::WindowEvent(VoWindowEvent* event) { return GadFolder::WindowEvent(event); }

void GuiPlaneHistory::ShowAircraft(const char* sceneFile)
{
    // Without a scene file there is no type name to find anything by.
    if (!sceneFile)
        return;
    const std::string name = GuiScreenText::TypeName(sceneFile);
    m_picture->SetImage("graphics\\frontend\\modelinfo\\aeroplanes", name.c_str(), false);
    std::string text;
    // ReadText fills the local string first, so the textbox is touched only once a file has
    // opened.
    if (GuiScreenText::ReadText(("graphics\\frontend\\modelinfo\\aeroplanes\\historytexts\\" + name + ".txt").c_str(),
                                &text))
        m_text->SetText(text.c_str());
}
