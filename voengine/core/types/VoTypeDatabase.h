#pragma once
// Face of voengine/core/types: types and their instances.
// NfDatabase is the registry of types and mode modules, made when the root
// opens a game and kept until it closes; it owns every NfType, built in or
// from a type plug-in. A type makes its instances (NfTypeInstance, NfActor,
// NfProjectile), which live on their owner's id heap until deleted by id;
// NfDependency names the data files a type needs; NfModuleFile says where
// type plug-ins and mode modules may be loaded from. NfTypeHost is what
// they need of the framework above (the root implements it), NfInstanceLists
// the world's lists the instances link into, NfMissionHost the running
// mission and NfLayers the layers built on the core, as the root holds them.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/types/NfActor.h"
#include "voengine/core/types/NfActorType.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/types/NfDependencyHeap.h"
#include "voengine/core/types/NfInstanceLists.h"
#include "voengine/core/types/NfLayers.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/types/NfMissionInfo.h"
#include "voengine/core/types/NfModuleFile.h"
#include "voengine/core/types/NfProjectile.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/core/types/VoActorSample.h"
#include "voengine/core/types/VoActorSound.h"
#include "voengine/core/types/VoSurface.h"
