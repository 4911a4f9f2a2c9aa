#include "ek/render/camera/EkLinkSort.h"

namespace {
inline unsigned KeyByte(const EkSortObject* o, int byte)
{
    return (o->key >> (8 * byte)) & 0xffu;
}

inline void PushFront(EkSortObject*& head, EkSortObject* o)
{
    o->next = head;
    head = o;
}
} // namespace

EkLinkSort::EkLinkSort()
{
    for (int i = 0; i < 256; ++i)
        A[i] = B[i] = nullptr;
}

// Pushing at the front reverses each bucket; alternating descending and
// ascending bucket order undoes that every second pass, so the result is
// ascending by the whole key and keeps the order of equal keys.
void EkLinkSort::Sort(EkSortObject* first)
{
    for (int i = 0; i < 256; ++i)
        A[i] = B[i] = nullptr;
    if (!first)
        return;
    for (EkSortObject* o = first; o;) {
        EkSortObject* n = o->next;
        PushFront(A[255 - KeyByte(o, 0)], o);
        o = n;
    }
    for (int i = 0; i < 256; ++i) {
        EkSortObject* o = A[i];
        A[i] = nullptr;
        while (o) {
            EkSortObject* n = o->next;
            PushFront(B[KeyByte(o, 1)], o);
            o = n;
        }
    }
    for (int i = 0; i < 256; ++i) {
        EkSortObject* o = B[i];
        B[i] = nullptr;
        while (o) {
            EkSortObject* n = o->next;
            PushFront(A[255 - KeyByte(o, 2)], o);
            o = n;
        }
    }
    for (int i = 0; i < 256; ++i) {
        for (EkSortObject* o = A[i]; o;) {
            EkSortObject* n = o->next;
            PushFront(B[KeyByte(o, 3)], o);
            o = n;
        }
    }
}

void EkLinkSort::PostSort(void* data)
{
    for (int i = 0; i < 256; ++i) {
        for (EkSortObject* o = B[i]; o;) {
            EkSortObject* n = o->next;
            o->PostSort(data);
            o = n;
        }
    }
}
