/*
 * Holds the threads of an animation twice, as a chain that owns them and as an array for access by
 * index, and keeps attached animations in the global list at pFirst. AddThread extends both forms
 * in the same order, and the lookups go through Thread, which clamps the index.
 */
#include "ek/scene/anim/EkAnim.h"

#include "ek/scene/anim/EkAnimThread.h"
#include "ek/scene/util/EkList.h"

#include <cstddef>

EkAnim* EkAnim::pFirst = nullptr;

EkAnim::EkAnim()
{
    ResetMembers();
}

EkAnim::~EkAnim()
{
    DestroyMembers();
}

void EkAnim::ResetMembers()
{
    nextAnim = nullptr;
    prevAnim = nullptr;
    attached = false;
    firstThread = nullptr;
    threadCount = 0;
    threads = nullptr;
}

void EkAnim::DestroyMembers()
{
    DetachFromCc();
    delete firstThread;
    // Frees the array alone; the threads it points to belong to the chain.
    delete[] threads;
    firstThread = nullptr;
    threads = nullptr;
    threadCount = 0;
}

void EkAnim::AttachToCc()
{
    if (attached)
        return;
    EkListPushFront(pFirst, this, &EkAnim::nextAnim, &EkAnim::prevAnim);
    attached = true;
}

void EkAnim::DetachFromCc()
{
    if (!attached)
        return;
    EkListRemove(pFirst, this, &EkAnim::nextAnim, &EkAnim::prevAnim);
    attached = false;
}

EkAnim* EkAnim::AddToCc()
{
    EkAnim* a = new EkAnim;
    a->firstThread = firstThread;
    a->threadCount = threadCount;
    a->threads = threads;
    if (attached) {
        // Take over this one's place in the list.
        a->prevAnim = prevAnim;
        // Both neighbours, or the head, are redirected to the new animation, so the list order is
        // unchanged.
        a->nextAnim = nextAnim;
        if (prevAnim)
            prevAnim->nextAnim = a;
        else
            pFirst = a;
        if (nextAnim)
            nextAnim->prevAnim = a;
        a->attached = true;
    } else {
        a->AttachToCc();
    }
    // Reset, not destroyed: the threads now belong to the new animation.
    ResetMembers();
    return a;
}

int EkAnim::AddThread(EkAnimThread* t)
{
    if (!t)
        return -1;
    // Anything chained behind t is cut off, so threads are added one by one.
    t->next = nullptr;
    if (!firstThread) {
        firstThread = t;
    } else {
        EkAnimThread* last = firstThread;
        while (last->next)
            last = last->next;
        last->next = t;
    }
    EkAnimThread** grown = new EkAnimThread*[size_t(threadCount) + 1];
    for (int i = 0; i < threadCount; ++i)
        grown[i] = threads[i];
    grown[threadCount] = t;
    delete[] threads;
    threads = grown;
    // Returns the old count, which is the new thread's index: the third thread gets 2. A null
    // thread gives -1.
    return threadCount++;
}

const EkAnimThread* EkAnim::Thread(int index) const
{
    if (threadCount <= 0)
        return nullptr;
    if (index < 0)
        index = 0;
    // With three threads, index 7 becomes 2.
    if (index > threadCount - 1)
        index = threadCount - 1;
    return threads[index];
}

EkAnimFrame EkAnim::GetByTime(int index, float t, bool& past) const
{
    const EkAnimThread* thread = Thread(index);
    if (!thread) {
        past = true;
        return EkAnimFrame();
    }
    // At 30 frames and rate 15, t = 2 is not yet past, while t = 2.1 gives 31.5 and is.
    past = float(thread->frameCount) < t * thread->frameRate;
    return thread->GetByTime(t);
}

EkAnimFrame EkAnim::GetByFrame(int index, float f) const
{
    const EkAnimThread* thread = Thread(index);
    return thread ? thread->GetByFrame(f) : EkAnimFrame();
}
