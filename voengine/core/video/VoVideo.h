#pragma once
// Face of voengine/core/video: movies.
// FullscreenVideo plays a movie over the whole screen and VideoTexture one
// into a texture; each is made by whoever shows the movie, refreshed every
// frame and deleted when the movie ends or is skipped.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/video/FullscreenVideo.h"
#include "voengine/core/video/FullscreenVideoDx.h"
#include "voengine/core/video/Video.h"
#include "voengine/core/video/VideoDShow.h"
#include "voengine/core/video/VideoDx.h"
#include "voengine/core/video/VideoTexture.h"
