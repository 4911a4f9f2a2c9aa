#pragma once
#include <cstddef>
#include <new>

// A class-level pool of records that are made and dropped in large numbers
// every frame: freed records go onto a free list and new ones are taken
// from it first. The pool grows to the largest number alive at once and
// never hands memory back.
class EkFreeList {
public:
    // Records of up to `slot` bytes come from the list; a larger request is
    // served from the heap (and joins the list when freed, which is fine:
    // every record on the list is at least `slot` bytes).
    explicit constexpr EkFreeList(size_t slot) : slotSize(slot < sizeof(void*) ? sizeof(void*) : slot) {}
    EkFreeList(const EkFreeList&) = delete;
    EkFreeList& operator=(const EkFreeList&) = delete;

    void* Take(size_t size)
    {
        ++live;
        if (head && size <= slotSize) {
            Node* n = head;
            head = n->next;
            --freeCount;
            return n;
        }
        ++heapCount;
        return ::operator new(size > slotSize ? size : slotSize);
    }

    void Give(void* p)
    {
        if (!p)
            return;
        Node* n = static_cast<Node*>(p);
        n->next = head;
        head = n;
        ++freeCount;
        --live;
    }

    int Live() const { return live; }
    int Free() const { return freeCount; }
    // Records ever taken from the heap.
    int HeapAllocations() const { return heapCount; }
    // The record the next Take hands out (NULL when the list is empty).
    const void* NextFree() const { return head; }

private:
    struct Node {
        Node* next;
    };
    Node* head = nullptr;
    size_t slotSize;
    int live = 0;
    int freeCount = 0;
    int heapCount = 0;
};
