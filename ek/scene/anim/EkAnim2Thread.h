#pragma once

class EkAnim2;
class EkAnim2ThreadObject;

// A vertex animation bound to the objects of one model.
class EkAnim2Thread {
public:
    EkAnim2Thread* next;
    EkAnim2Thread* prev;
    EkAnim2* anim;
    EkAnim2ThreadObject* objects;

    // Inserted at the head of a's thread list.
    explicit EkAnim2Thread(EkAnim2* a);
    ~EkAnim2Thread();
    EkAnim2Thread(const EkAnim2Thread&) = delete;
    EkAnim2Thread& operator=(const EkAnim2Thread&) = delete;

    // Moves the objects' vertices to where the keys place them at time t.
    void Apply(float t);
};
