#include "voengine/gui/screens/GuiScrollList.h"

#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadVertiDragbar.h"

void GuiScrollList::Fit(GadListbox* list, float barLength, float width, float height)
{
    auto* bar = new GadVertiDragbar(0.0f, 0.0f, barLength, list->GetHandle(), list);
    list->SetVertiScrollbar(bar);
    if (width > 0.0f && height > 0.0f)
        list->SetSize(EkCoord2d(width, height));
    // A row too long for the list ends in the cut mark, so that a name cut
    // short does not pass for a whole (shorter) name.
    list->KeepSizeMarkingCutRows();
}
