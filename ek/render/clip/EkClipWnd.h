#pragma once

// A rectangle in screen pixels.
struct EkClipWnd {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 1.0f;
    float y1 = 1.0f;
};
