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
