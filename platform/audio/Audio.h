#pragma once

// The sound layer: a software mixer of sample buffers with volume, pan,
// frequency, looping and 3D placement, output through SDL2, a null output
// or a WAV recording.
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioBuffer3D.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioGain.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPrimary.h"
#include "platform/audio/AudioResult.h"
#include "platform/audio/AudioVector.h"
#include "platform/audio/WavWriter.h"
