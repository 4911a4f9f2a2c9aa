/*
 * Samples a clip of evenly spaced frames at fractional positions. GetByTime turns a time into a
 * frame position, and GetByFrame picks two neighbours and blends them by the fraction. Looping
 * clips wrap from the last frame to the first, while others hold the last frame.
 */
#include "ek/scene/anim/EkAnimThread.h"

#include "ek/scene/util/EkList.h"

#include <cmath>
#include <cstddef>

EkAnimThread::EkAnimThread(int n)
    : frames(nullptr), next(nullptr), frameCount(n > 0 ? n : 0), frameRate(30.0f), period(0.0f), looping(true)
{
    if (frameCount > 0)
        frames = new EkAnimFrame[size_t(frameCount)];
    // Includes the step from the last frame back to the first: 60 frames at rate 30 give 2.
    period = float(frameCount) / frameRate;
}

EkAnimThread::~EkAnimThread()
{
    delete[] frames;
    EkDeleteChain(next);
}

void EkAnimThread::SetFrameRate(float r)
{
    frameRate = r;
    period = float(frameCount) / r;
}

void EkAnimThread::SetFrame(int i, const EkQuaternion& q, const EkCoord3d& p)
{
    if (i < 0 || i >= frameCount)
        return;
    frames[i].quat = q;
    frames[i].pos = p;
}

EkAnimFrame EkAnimThread::GetByFrame(float f) const
{
    const int n = frameCount;
    if (n <= 0)
        return EkAnimFrame();
    // Keep the truncation to int defined for any input.
    if (!(f == f))
        f = 0.0f;
    // With this bound, both k and k + 1 fit in an int.
    if (f > 1.0e9f)
        f = 1.0e9f;
    if (f < -1.0e9f)
        f = -1.0e9f;

    int i0, i1;
    float u;
    if (looping) {
        // Negative positions wrap into the clip as well.
        int k = f < 0.0f ? int(std::floor(f)) : int(f);
        // C++ remainders can be negative, hence the added n: with n = 4 and f = -0.5, k is -1, i0
        // is 3, i1 is 0 and u is 0.5.
        i0 = ((k % n) + n) % n;
        i1 = (((k + 1) % n) + n) % n;
        u = f - float(k);
    } else {
        int k = int(f);
        if (k < 0) {
            i0 = 0;
            u = 0.0f;
        } else {
            i0 = k;
            u = f - float(k);
        }
        if (i0 >= n) {
            i0 = n - 1;
            u = 0.0f;
        }
        i1 = k + 1;
        if (i1 < 0) {
            i1 = 0;
            u = 0.0f;
        }
        if (i1 >= n)
            return frames[i0];
    }
    if (u == 0.0f)
        return frames[i0];
    EkAnimFrame r;
    r.quat = frames[i0].quat.Mix(frames[i1].quat, u);
    r.pos = frames[i0].pos * (1.0f - u) + frames[i1].pos * u;
    return r;
}

EkAnimFrame EkAnimThread::GetByTime(float t) const
{
    return GetByFrame(t * frameRate);
}
