#pragma once

// Shared helpers of the Glide driver tests: the headless window and Glide
// board set-up; textures, vertices and golden images come from the helpers
// all driver tests share.
#include "drivers/DriverTestUtil.h"
#include "drivers/gtglide/GtGlideDevice.h"
#include "platform/glide/Glide.h"
#include "platform/video/Window.h"

using drivertest::MakeVertex;
using drivertest::MemTexture;
using drivertest::SetTex;

// A headless window and the default board, restored afterwards.
struct HeadlessScope {
    HeadlessScope();
    ~HeadlessScope();
};
