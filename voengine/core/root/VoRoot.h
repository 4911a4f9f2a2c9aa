#pragma once
// Face of voengine/core/root: the framework's root.
// NfMain is the one root: made by the game program (or a test kit) with the
// layers from VoAssembly, opened on a window, run frame by frame and
// deleted last; everything else reaches it through NfMain::Get. NfEngine
// is the world container (one per open game, owned by the root), built on
// the type folder's instance lists; the root holds the running mission
// through NfMissionHost and the layers through NfLayers (both declared
// with the types, whose host it is, and included here too); NfRenderHeap
// and NfRenderObject the render list, NfProgress the loading bar, InputEvent
// the input the program hands in, NfEventRouter the delivery of events to
// their receivers.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/root/GtNullScreen.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfDesk.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfEventRouter.h"
#include "voengine/core/types/NfLayers.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/render/NfRenderObject.h"
#include "voengine/core/root/VoForceFeedback.h"
