#pragma once
#include "voengine/core/sound/NfSoundDevice.h"

// The sound device that hands placement to the mixer's 3D buffers and
// listener; all listener and buffer changes of a frame take effect together.
class Nf3DSoundDevice : public NfSoundDevice {
public:
    explicit Nf3DSoundDevice(NfCoreHost* host);
    ~Nf3DSoundDevice() override;

    NfSound* CreateSound(NfSample* sample, bool positional) override;
    bool Open(pl::Window* window) override;
    void Close() override;
    bool Update() override;

private:
    void ShowSounds();
};
