#include "LaterScreenNotice.h"

#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GuiMessage.h"

void LaterScreenNotice::Show(NfMain* main, Text screen)
{
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    // The box shows itself and is deleted by the framework when closed.
    new GuiMessage(NfZone::GetText(zone, screen), NfZone::GetText(zone, kNotice));
}
