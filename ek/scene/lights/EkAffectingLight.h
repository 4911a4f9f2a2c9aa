#pragma once
#include <cstddef>

class EkLight;

// One light that reaches a drawn object this frame. The renderer builds a
// chain per object and frame and frees it after drawing; records come from
// a class-level free list (EkFreeList). Deleting a record deletes the rest
// of its chain.
class EkAffectingLight {
public:
    EkLight* light;
    EkAffectingLight* next;

    EkAffectingLight(EkLight* l = nullptr, EkAffectingLight* n = nullptr) : light(l), next(n) {}
    ~EkAffectingLight();
    EkAffectingLight(const EkAffectingLight&) = delete;
    EkAffectingLight& operator=(const EkAffectingLight&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);
    // Records handed out and not yet given back.
    static int GetLiveCount();
};
