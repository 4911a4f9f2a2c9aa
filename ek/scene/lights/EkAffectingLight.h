#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cstddef>

class EkLight;

// One light that reaches a drawn object this frame. The renderer builds a
// chain per object and frame and frees it after drawing; records come from
// a class-level free list (EkFreeList). Deleting a record deletes the rest
// of its chain.
//
// The renderer asks every lit vertex of the object about every record, so a
// record also keeps what that test reads, taken once when the pass files the
// object (TakePassValues): the light's position in the camera's frame, the
// square of its range and whether a dark room keeps it off vertices.
class EkAffectingLight {
public:
    EkLight* light;
    EkAffectingLight* next;
    EkCoord3d cameraPos;        // the light's relation.pos for this pass
    float rangeSq = 0.0f;       // range x range
    bool offVertices = false;   // paints vertices, and its room is dark

    EkAffectingLight(EkLight* l = nullptr, EkAffectingLight* n = nullptr) : light(l), next(n) {}
    ~EkAffectingLight();
    EkAffectingLight(const EkAffectingLight&) = delete;
    EkAffectingLight& operator=(const EkAffectingLight&) = delete;

    // Copies the pass values from the light, whose camera relation must be
    // current for the pass.
    void TakePassValues();

    static void* operator new(size_t size);
    static void operator delete(void* p);
    // Records handed out and not yet given back.
    static int GetLiveCount();
};
