#include "ek/scene/EkAnim2ThreadObject.h"

EkAnim2ThreadObject::EkAnim2ThreadObject() : next(nullptr), object(nullptr), source(nullptr) {}

EkAnim2ThreadObject::~EkAnim2ThreadObject()
{
    EkAnim2ThreadObject* o = next;
    next = nullptr;
    while (o) {
        EkAnim2ThreadObject* after = o->next;
        o->next = nullptr;
        delete o;
        o = after;
    }
}
