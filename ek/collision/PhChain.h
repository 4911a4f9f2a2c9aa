#pragma once

// Physics-mesh records sit in singly linked lists where deleting an element
// deletes everything after it. The chain is freed in a loop, so a long list
// cannot exhaust the stack through nested destructors.
template <class T> void PhDeleteChain(T*& next)
{
    T* p = next;
    next = nullptr;
    while (p) {
        T* n = p->next;
        p->next = nullptr;
        delete p;
        p = n;
    }
}
