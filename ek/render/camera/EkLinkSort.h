#pragma once
#include "ek/scene/nodes/EkSortObject.h"

// The camera's depth sorter: a radix sort of a linked list by the objects'
// 32-bit keys, one byte per pass over 256 buckets, ascending and stable.
class EkLinkSort {
public:
    EkSortObject* A[256];
    EkSortObject* B[256];

    EkLinkSort();
    EkLinkSort(const EkLinkSort&) = default;
    EkLinkSort& operator=(const EkLinkSort&) = default;

    // Sorts the list that starts at first (the objects' next links are
    // rewritten).
    void Sort(EkSortObject* first);
    // PostSort(data) on every object of the last Sort, ascending key.
    void PostSort(void* data);
};
