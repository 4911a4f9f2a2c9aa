#pragma once
// Face of voengine/core/event: events: every event payload class.
// NfEvent is a record of a 17-byte header and a payload whose layout the
// code (NfEventCode.h) selects; the payload classes view it by their fields
// (the table in NfEventFields.h). Events are values: made on the stack,
// processed (Process) or sent (SendToServer, Broadcast) through the
// root's router, and dropped; NfEventTarget names the receivers' addresses.
// NfEventRecord and NfEventRecordReader keep them in record files;
// VoEventCheck says what a receiver checks of a record from outside.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventAxisRotation.h"
#include "voengine/core/event/NfEventBoolean.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventExplosion.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventForce.h"
#include "voengine/core/event/NfEventGate.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventIntStr.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventMatrixRotation.h"
#include "voengine/core/event/NfEventOrientation.h"
#include "voengine/core/event/NfEventPlayerClient.h"
#include "voengine/core/event/NfEventPosition.h"
#include "voengine/core/event/NfEventProjectile.h"
#include "voengine/core/event/NfEventPropertyBoolean.h"
#include "voengine/core/event/NfEventPropertyFloat.h"
#include "voengine/core/event/NfEventPropertyInteger.h"
#include "voengine/core/event/NfEventPropertyString.h"
#include "voengine/core/event/NfEventQuaternionRotation.h"
#include "voengine/core/event/NfEventRecord.h"
#include "voengine/core/event/NfEventRecordReader.h"
#include "voengine/core/event/NfEventSpawn.h"
#include "voengine/core/event/NfEventTarget.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventString128.h"
#include "voengine/core/event/NfEventString256.h"
#include "voengine/core/event/NfEventType.h"
#include "voengine/core/event/NfEventTypeInstance.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/event/VoEventCheck.h"
