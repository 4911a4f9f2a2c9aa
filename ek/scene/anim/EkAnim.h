#pragma once
#include "ek/scene/anim/EkAnimFrame.h"

class EkAnimThread;

// The keyframe animation of one node: thread k of every node of a model is
// one clip of the whole model.
class EkAnim {
public:
    // Head of the global list of attached animations.
    static EkAnim* pFirst;

    EkAnim* nextAnim;
    EkAnim* prevAnim;
    bool attached;
    EkAnimThread* firstThread;
    int threadCount;
    EkAnimThread** threads;

    EkAnim();
    virtual ~EkAnim();
    EkAnim(const EkAnim&) = delete;
    EkAnim& operator=(const EkAnim&) = delete;

    void AttachToCc();
    // A new animation takes over the threads (and this one's place in the
    // list); this one is left empty.
    EkAnim* AddToCc();
    // Appends t; returns its index.
    int AddThread(EkAnimThread* t);
    int GetNbThreads() const { return threadCount; }
    // index is clamped to the threads there are; past tells whether t lies
    // beyond the thread's last frame (always true without threads).
    EkAnimFrame GetByTime(int index, float t, bool& past) const;
    EkAnimFrame GetByFrame(int index, float f) const;

protected:
    void ResetMembers();
    void DestroyMembers();
    void DetachFromCc();

private:
    const EkAnimThread* Thread(int index) const;
};
