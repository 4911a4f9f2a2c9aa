#pragma once
#include "ek/render/device/GtScreen.h"

// A screen that draws nothing: every operation is the base's, so nothing
// reaches a device. A window draws itself into one to learn its size.
class GtNullScreen : public GtScreen {
public:
    GtNullScreen() = default;
    ~GtNullScreen() override;
};
