#pragma once
#include "platform/glide/Glide.h"

// The board's screen modes, smallest first: all the device lists and
// opens. Programs that size a Glide screen ahead of opening it read them
// here.
struct GtGlideMode {
    int id, width, height;
};
inline constexpr GtGlideMode kGtGlideModes[] = {{pl::glide::Res512x384, 512, 384},
                                                {pl::glide::Res640x480, 640, 480},
                                                {pl::glide::Res800x600, 800, 600},
                                                {pl::glide::Res1024x768, 1024, 768}};
