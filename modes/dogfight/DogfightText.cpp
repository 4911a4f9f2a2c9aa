/*
 * Looks up entries in the zone's language table, passing a null zone when there is no framework
 * root.
 */
#include "modes/dogfight/DogfightText.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"

const char* DogfightGetText(NfMain* main, int entry)
{
    return NfZone::GetText(main ? &main->GetZone() : nullptr, entry);
}
