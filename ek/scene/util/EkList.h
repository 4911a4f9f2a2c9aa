#pragma once

// The engine's collections are intrusive, head-inserted doubly linked lists:
// each element carries its own next and previous links, the container the
// head. These two keep the head right when the first element leaves.
template <class T> void EkListPushFront(T*& head, T* item, T* T::*next, T* T::*prev)
{
    item->*prev = nullptr;
    item->*next = head;
    if (head)
        head->*prev = item;
    head = item;
}

template <class T> void EkListRemove(T*& head, T* item, T* T::*next, T* T::*prev)
{
    if (item->*prev)
        (item->*prev)->*next = item->*next;
    else if (head == item)
        head = item->*next;
    if (item->*next)
        (item->*next)->*prev = item->*prev;
    item->*next = nullptr;
    item->*prev = nullptr;
}

// Singly linked chains where deleting an element deletes everything after
// it: freed in a loop, so a long chain cannot exhaust the stack through
// nested destructors. Called from a destructor with the element's own link.
template <class T> void EkDeleteChain(T*& first, T* T::*link = &T::next)
{
    T* p = first;
    first = nullptr;
    while (p) {
        T* n = p->*link;
        p->*link = nullptr;
        delete p;
        p = n;
    }
}
