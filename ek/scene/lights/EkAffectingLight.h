#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkLight;

// One light that reaches a drawn object in a room pass. The renderer chains
// them per object and pass in the camera's record arena: a pass drops an
// object's chain by forgetting it, and the camera takes the memory back at
// the start of its next frame (so a record lives no longer than that).
//
// The renderer asks every lit vertex of the object about every record, so a
// record also keeps what that test reads, taken once when the pass files the
// object (TakePassValues): the light's position in the camera's frame, the
// square of its range and whether a dark room keeps it off vertices; and
// what its strength at a vertex reads: its ranges and whether it is a spot.
class EkAffectingLight {
public:
    EkLight* light;
    EkAffectingLight* next;
    EkCoord3d cameraPos;        // the light's relation.pos for this pass
    float rangeSq = 0.0f;       // range x range
    bool offVertices = false;   // paints vertices, and its room is dark
    float range = 0.0f;         // the light's range; FLT_MAX: unlimited
    float innerRange = 0.0f;    // full strength up to here
    bool spot = false;          // its cone limits it (LimitedByCone)

    EkAffectingLight(EkLight* l = nullptr, EkAffectingLight* n = nullptr) : light(l), next(n) {}
    EkAffectingLight(const EkAffectingLight&) = delete;
    EkAffectingLight& operator=(const EkAffectingLight&) = delete;

    // Copies the pass values from the light, whose camera relation must be
    // current for the pass.
    void TakePassValues();
};
