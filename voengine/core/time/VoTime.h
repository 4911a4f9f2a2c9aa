#pragma once
// Face of voengine/core/time: time.
// NfTimeHeap is a scheduler on one millisecond clock; the root owns the
// real-time one and the world container the game-time one. Objects derive
// from NfTimeDependant and link themselves into a heap for as long as they
// live. NfTimer and VoTimer are the profiling counters of a frame.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/core/time/NfTimeHeap.h"
#include "voengine/core/time/NfTimeMath.h"
#include "voengine/core/time/NfTimer.h"
#include "voengine/core/time/NfTimerThread.h"
#include "voengine/core/time/VoTimer.h"
#include "voengine/core/time/VoTimerThread.h"
