#pragma once
// Face of voengine/objects/scenery/placed: the built-in house scenery.
// IaBuiltinTypes makes the built-in scenery types when a type database is
// made; their objects (doors, blinds, windows, hatches, elevators, light
// switches, mailboxes, breakable and flammable objects...) derive from
// IaSceneryObject, are placed by the level's nulls and live until the level
// ends; the host has the authority over their state (IaAuthority).
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/scenery/placed/IaAuthority.h"
#include "voengine/objects/scenery/placed/IaBlind.h"
#include "voengine/objects/scenery/placed/IaBlindStateEvent.h"
#include "voengine/objects/scenery/placed/IaBreakable.h"
#include "voengine/objects/scenery/placed/IaBuiltinTypes.h"
#include "voengine/objects/scenery/placed/IaClearedEvent.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaDoorStateEvent.h"
#include "voengine/objects/scenery/placed/IaElevator.h"
#include "voengine/objects/scenery/placed/IaElevatorStateEvent.h"
#include "voengine/objects/scenery/placed/IaFlammable.h"
#include "voengine/objects/scenery/placed/IaHatch.h"
#include "voengine/objects/scenery/placed/IaHatchStateEvent.h"
#include "voengine/objects/scenery/placed/IaIroningboard.h"
#include "voengine/objects/scenery/placed/IaIroningboardStateEvent.h"
#include "voengine/objects/scenery/placed/IaLightSwitch.h"
#include "voengine/objects/scenery/placed/IaMailbox.h"
#include "voengine/objects/scenery/placed/IaMailboxStateEvent.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"
#include "voengine/objects/scenery/placed/IaSceneryObject.h"
#include "voengine/objects/scenery/placed/IaShot.h"
#include "voengine/objects/scenery/placed/IaWindow.h"
