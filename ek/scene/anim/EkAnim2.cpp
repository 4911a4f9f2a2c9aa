/*
 * Binds a named-object animation to a node tree. AddObject builds the list of animated objects,
 * and Attach makes a thread pairing each with the node of the same name. The animation deletes its
 * threads and objects.
 */
#include "ek/scene/anim/EkAnim2.h"

#include "ek/scene/anim/EkAnim2Object.h"
#include "ek/scene/anim/EkAnim2Thread.h"
#include "ek/scene/anim/EkAnim2ThreadObject.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkObject.h"

EkAnim2::EkAnim2() : threads(nullptr), objects(nullptr) {}

EkAnim2::~EkAnim2()
{
    while (threads)
        delete threads; // unlinks itself
    delete objects;
}

bool EkAnim2::Save(const char*)
{
    return false;
}

EkAnim2Object* EkAnim2::AddObject(const char* name)
{
    EkAnim2Object* o = new EkAnim2Object;
    o->name.SetName(name);
    // Walks the links themselves, so an empty list needs no special case and objects keep the
    // order they were added in.
    EkAnim2Object** tail = &objects;
    while (*tail)
        tail = &(*tail)->next;
    *tail = o;
    return o;
}

EkAnim2Thread* EkAnim2::Attach(EkNamedSrtNode& root)
{
    EkAnim2Thread* thread = new EkAnim2Thread(this);
    EkAnim2ThreadObject** tail = &thread->objects;
    for (EkAnim2Object* o = objects; o; o = o->next) {
        EkNamedSrtNode* node = o->name.GetName() ? root.GetByName(o->name.GetName(), true) : nullptr;
        // Only objects have vertices to move.
        if (!node || !node->IsObject())
            continue;
        EkAnim2ThreadObject* to = new EkAnim2ThreadObject;
        to->object = static_cast<EkObject*>(node);
        to->source = o;
        *tail = to;
        tail = &to->next;
    }
    // With no match at all the thread is dropped, and the caller gets null.
    if (!thread->objects) {
        delete thread;
        return nullptr;
    }
    return thread;
}
