#include "voengine/gui/screens/GuiScrollList.h"

#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadVertiDragbar.h"

void GuiScrollList::Fit(GadListbox* list, float barLength, float width, float height)
{
    auto* bar = new GadVertiDragbar(0.0f, 0.0f, barLength, list->GetHandle(), list);
    list->SetVertiScrollbar(bar);
    if (width > 0.0f && height > 0.0f)
        list->SetSize(EkCoord2d(width, height));
    list->SetDynamicScale(false);
}
