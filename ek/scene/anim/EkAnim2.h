#pragma once

class EkAnim2Object;
class EkAnim2Thread;
class EkNamedSrtNode;

// Vertex-keyed animation: single vertices of named objects move between
// keys of positions. Attach binds it to the objects of one model.
class EkAnim2 {
public:
    EkAnim2Thread* threads;
    EkAnim2Object* objects;

    EkAnim2();
    ~EkAnim2();
    EkAnim2(const EkAnim2&) = delete;
    EkAnim2& operator=(const EkAnim2&) = delete;

    // There is no file format for vertex animation: nothing is written.
    bool Save(const char* path);
    // A new object entry named `name`, appended to the object chain.
    EkAnim2Object* AddObject(const char* name);
    // A new thread moving the objects below root (root included) that carry
    // the entries' names; NULL when no entry names such an object.
    EkAnim2Thread* Attach(EkNamedSrtNode& root);
};
