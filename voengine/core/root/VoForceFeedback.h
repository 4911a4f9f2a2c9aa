#pragma once

// The receiver of force-feedback effects, implemented by the game program
// and registered with NfMain::FfSetCallback; the framework only relays.
class VoForceFeedback {
public:
    virtual ~VoForceFeedback() = default;
    virtual void ChangeEffect(int effect, float a, float b, float c) = 0;
    virtual void ChangeEffect(int effect, float value) = 0;
    virtual bool PlayEffect(int effect) = 0;
    virtual bool StopEffect(int effect) = 0;
};
