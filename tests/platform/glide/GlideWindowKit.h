#pragma once

// Shared by the Glide stand-in's tests: the library open on a headless
// window, and white vertices to draw with.
#include "platform/glide/Glide.h"
#include "platform/video/Window.h"

#include <gtest/gtest.h>

namespace glidekit {

class GlideWindowTest : public ::testing::Test {
protected:
    pl::Window window;

    // The default boards, a headless window of the given size and the
    // library open on it. Check with ASSERT_NO_FATAL_FAILURE.
    void Open(int width, int height)
    {
        pl::Window::SetHeadless(true);
        pl::glide::ResetBoards();
        ASSERT_TRUE(window.Create("glide", width, height, false));
        pl::glide::grGlideInit();
        pl::glide::grSstSelect(0);
        ASSERT_TRUE(pl::glide::grSstWinOpen(&window, pl::glide::ResNone, 0, pl::glide::ColourBgra,
                                            pl::glide::OriginUpperLeft, 2, 1));
    }
    void TearDown() override
    {
        pl::glide::grGlideShutdown();
        pl::Window::SetHeadless(false);
    }

    static pl::glide::Vertex V(float x, float y, float oow = 1.0f)
    {
        pl::glide::Vertex v;
        v.x = x;
        v.y = y;
        v.oow = oow;
        v.r = v.g = v.b = v.a = 255;
        return v;
    }
};

} // namespace glidekit
