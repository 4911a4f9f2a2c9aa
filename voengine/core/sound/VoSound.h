#pragma once
// Face of voengine/core/sound: sound.
// NfSoundDevice (2D or 3D) is opened by the root on the audio mixer and
// lives as long as the root's device; NfSampleBank and NfSample hold the
// loaded waves (NfWaveFile reads them); NfSound is one playing voice, kept
// by handle because the device deletes it when it ends.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/sound/Nf2DSoundDevice.h"
#include "voengine/core/sound/Nf3DSoundDevice.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSamplePath.h"
#include "voengine/core/sound/NfSound.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/core/sound/NfWaveFile.h"
