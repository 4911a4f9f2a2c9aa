#pragma once
#include "ek/scene/nodes/EkName.h"

class EkAnim2Key;

// The keys of one object of a vertex animation, found by the object's name.
// The chain is owned by its head.
class EkAnim2Object {
public:
    EkAnim2Object* next;
    EkName name;
    EkAnim2Key* keys;

    EkAnim2Object();
    ~EkAnim2Object();
    EkAnim2Object(const EkAnim2Object&) = delete;
    EkAnim2Object& operator=(const EkAnim2Object&) = delete;

    // A new key at `time`, appended to the key chain.
    EkAnim2Key* AddKey(float time);
};
