#pragma once
#include "voengine/core/setup/VoList.h"

// One display mode of a graphics card (depth 0 in a request: any).
class VoResolution {
public:
    VoResolution() = default;
    VoResolution(unsigned w, unsigned h, unsigned d) : width(w), height(h), depth(d) {}
    ~VoResolution() { Unlink(); }
    VoResolution(const VoResolution&) = delete;
    VoResolution& operator=(const VoResolution&) = delete;

    void Unlink() { VoList<VoResolution>::Unlink(this); }

    VoListLink<VoResolution> link;
    unsigned width = 0;
    unsigned height = 0;
    unsigned depth = 0;
};
