/*
 * Makes one type object for each kind of built-in scenery by passing the database to its
 * constructor. The pointers from new are dropped on purpose, because the types stay reachable
 * through the database. The order of the lines decides the search order, so moving one changes
 * which type is met first.
 */
#include "voengine/objects/scenery/placed/IaBuiltinTypes.h"

#include "voengine/objects/scenery/GuAxisBaseType.h"
#include "voengine/objects/scenery/IaBathtubType.h"
#include "voengine/objects/scenery/placed/IaBlind.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaElevator.h"
#include "voengine/objects/scenery/placed/IaFlammable.h"
#include "voengine/objects/scenery/placed/IaHatch.h"
#include "voengine/objects/scenery/placed/IaIroningboard.h"
#include "voengine/objects/scenery/placed/IaLightSwitch.h"
#include "voengine/objects/scenery/placed/IaMailbox.h"
#include "voengine/objects/scenery/placed/IaWindow.h"

void IaBuiltinTypes::Create(NfDatabase* database)
{
    // The database's list owns every type made here.
    new IaDoorType(database);
    // The blind is the one type here that is configured by further arguments.
    new IaBlindType(database, "shade", "roll", 1.0f, 0.4f, 4.0f, 4.0f);
    new IaWindowType(database);
    new IaFlammableType(database);
    new IaLightSwitchType(database);
    new IaBreakableType(database);
    new IaBathtubType(database);
    new IaHatchType(database);
    new IaElevatorType(database);
    new IaMailboxType(database);
    new IaIroningboardType(database);
    new GuAxisBaseType(database);
}
