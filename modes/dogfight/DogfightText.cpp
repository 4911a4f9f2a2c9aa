#include "modes/dogfight/DogfightText.h"

#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"

const char* DogfightGetText(NfMain* main, int entry)
{
    return NfZone::GetText(main ? &main->GetZone() : nullptr, entry);
}
