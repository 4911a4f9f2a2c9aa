#include "LaterScreenNotice.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

void LaterScreenNotice::Show(NfMain* main, Text screen)
{
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    // The box shows itself and is deleted by the framework when closed.
    new GuiMessage(NfZone::GetText(zone, screen), NfZone::GetText(zone, kNotice));
}
