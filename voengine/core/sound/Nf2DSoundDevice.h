#pragma once
#include "voengine/core/sound/NfSoundDevice.h"

// The sound device that places positional voices itself, by attenuating
// and panning them from the listener.
class Nf2DSoundDevice : public NfSoundDevice {
public:
    explicit Nf2DSoundDevice(NfCoreHost* host);
    ~Nf2DSoundDevice() override;

    NfSound* CreateSound(NfSample* sample, bool positional) override;
    bool Open(pl::Window* window) override;
    void Close() override;
    bool Update() override;
};
