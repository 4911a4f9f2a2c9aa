/*
 * Plays vertex keys onto the bound objects. A thread joins its animation's list on construction
 * and leaves it on destruction. Apply walks the thread objects, finds the keys on either side of
 * the time and replaces each object's transform vertices with blended or copied positions. It
 * keeps no playback state, so times may come in any order.
 */
#include "ek/scene/anim/EkAnim2Thread.h"

#include "ek/scene/anim/EkAnim2.h"
#include "ek/scene/anim/EkAnim2Key.h"
#include "ek/scene/anim/EkAnim2Object.h"
#include "ek/scene/anim/EkAnim2ThreadObject.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkTransformVertex.h"

namespace {

void AddKeyVertices(EkObject* object, const EkAnim2Key* key)
{
    for (int i = 0; i < key->vertexCount; ++i) {
        EkTransformVertex v(key->vertices[i].x, key->vertices[i].y, key->vertices[i].z, key->vertices[i].index);
        object->AddTransformVertex(v);
    }
}

} // namespace

EkAnim2Thread::EkAnim2Thread(EkAnim2* a) : next(nullptr), prev(nullptr), anim(a), objects(nullptr)
{
    if (a)
        EkListPushFront(a->threads, this, &EkAnim2Thread::next, &EkAnim2Thread::prev);
}

EkAnim2Thread::~EkAnim2Thread()
{
    delete objects;
    if (anim)
        EkListRemove(anim->threads, this, &EkAnim2Thread::next, &EkAnim2Thread::prev);
}

void EkAnim2Thread::Apply(float t)
{
    for (EkAnim2ThreadObject* o = objects; o; o = o->next) {
        EkObject* object = o->object;
        if (!object || !o->source)
            continue;
        // Clears the previous call's vertices before new ones are added; an object without keys
        // gets no new ones.
        object->DelTransformVertices();
        EkAnim2Key* first = o->source->keys;
        EkAnim2Key* k0 = nullptr;
        EkAnim2Key* k1 = first;
        // Leaves k0 at the last key not later than t and k1 at the one after it, which relies on
        // ascending times.
        while (k1 && !(k1->time > t)) {
            k0 = k1;
            k1 = k1->next;
        }
        if (k1 && k0) {
            // Here k0->time <= t < k1->time, so the divisor is positive: keys at 1 and 3 with t =
            // 1.5 give u = 0.25.
            const float u = (t - k0->time) / (k1->time - k0->time);
            // Keys should list the same vertices; where the next key has
            // fewer, the extra vertices stay at the earlier key's place.
            for (int i = 0; i < k0->vertexCount; ++i) {
                const EkTransformVertex& a = k0->vertices[i];
                EkTransformVertex v(a.x, a.y, a.z, a.index);
                if (i < k1->vertexCount) {
                    const EkTransformVertex& b = k1->vertices[i];
                    v.x = u * b.x + (1.0f - u) * a.x;
                    v.y = u * b.y + (1.0f - u) * a.y;
                    v.z = u * b.z + (1.0f - u) * a.z;
                }
                object->AddTransformVertex(v);
            }
        } else if (k1) {
            AddKeyVertices(object, first); // before the first key
        } else if (k0) {
            AddKeyVertices(object, k0); // at or after the last key
        }
        object->NotifyChange();
    }
}
