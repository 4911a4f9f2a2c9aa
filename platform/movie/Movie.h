#pragma once

// Uncompressed RIFF AVI movies: the file and its index, the picture decoder
// and the sound reader.
#include "platform/movie/AviAudioReader.h"
#include "platform/movie/AviFile.h"
#include "platform/movie/AviFrameDecoder.h"
