#pragma once
#include "ek/scene/anim/EkAnimFrame.h"

// One clip of one node: frames played at a frame rate, looping or not.
// Threads of an animation form a chain; deleting one deletes the rest.
class EkAnimThread {
public:
    EkAnimFrame* frames;
    EkAnimThread* next;
    int frameCount;
    float frameRate;
    float period;
    bool looping;

    explicit EkAnimThread(int n);
    virtual ~EkAnimThread();
    EkAnimThread(const EkAnimThread&) = delete;
    EkAnimThread& operator=(const EkAnimThread&) = delete;

    void SetLooping(bool l) { looping = l; }
    bool GetLooping() const { return looping; }
    void SetFrameRate(float r);
    float GetFrameRate() const { return frameRate; }
    float GetPeriod() const { return period; }
    void SetFrame(int i, const EkQuaternion& q, const EkCoord3d& p);

    // The frame at frame position f, blended between neighbours. A thread
    // without frames gives the identity frame.
    EkAnimFrame GetByFrame(float f) const;
    EkAnimFrame GetByTime(float t) const;
};
