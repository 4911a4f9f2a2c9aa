/*
 * Builds each note on the stack and runs it through Process at once; nothing is broadcast, so
 * other peers hear nothing from here.
 */
#include "voengine/objects/scenery/placed/IaMissionNote.h"

#include "voengine/core/event/NfEventUID.h"
#include "voengine/objects/scenery/placed/IaClearedEvent.h"

void IaMissionNote::Tell(NfMain* main, NFEVENT code, unsigned uid)
{
    NfEventUID note(TARGET_MISSION, code);
    note.SetUID(uid);
    note.Process(main);
}

void IaMissionNote::TellCleared(NfMain* main, const EkCoord3d& where)
{
    IaClearedEvent note(where);
    note.Process(main);
}
