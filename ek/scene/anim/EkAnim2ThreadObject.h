#pragma once

class EkAnim2Object;
class EkObject;

// One object a vertex-animation thread moves, with the keys it follows.
// The chain is owned by its head.
class EkAnim2ThreadObject {
public:
    EkAnim2ThreadObject* next;
    EkObject* object;
    EkAnim2Object* source;

    EkAnim2ThreadObject();
    ~EkAnim2ThreadObject();
    EkAnim2ThreadObject(const EkAnim2ThreadObject&) = delete;
    EkAnim2ThreadObject& operator=(const EkAnim2ThreadObject&) = delete;
};
