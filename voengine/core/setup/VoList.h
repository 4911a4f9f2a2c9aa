#pragma once

// The intrusive lists of the driver setup: each record begins with a link
// of three fields (previous, next, owning list); a list is its head and a
// count. Records are linked at the head, so a list shows its records in
// reverse order of discovery.
template <class T> struct VoList;

template <class T> struct VoListLink {
    T* prev = nullptr;
    T* next = nullptr;
    VoList<T>* list = nullptr;
};

// T has a public member `VoListLink<T> link`.
template <class T> struct VoList {
    T* head = nullptr;
    int count = 0;

    void LinkHead(T* record)
    {
        record->link.prev = nullptr;
        record->link.next = head;
        record->link.list = this;
        if (head)
            head->link.prev = record;
        head = record;
        ++count;
    }

    // Fixes the neighbours or the head, counts down and clears the link.
    static void Unlink(T* record)
    {
        VoList<T>* list = record->link.list;
        if (!list)
            return;
        if (record->link.prev)
            record->link.prev->link.next = record->link.next;
        else
            list->head = record->link.next;
        if (record->link.next)
            record->link.next->link.prev = record->link.prev;
        --list->count;
        record->link = VoListLink<T>();
    }

    // The record at a list position; null past the end.
    T* At(int index) const
    {
        T* r = head;
        for (int i = 0; r && i < index; ++i)
            r = r->link.next;
        return index >= 0 ? r : nullptr;
    }
};
