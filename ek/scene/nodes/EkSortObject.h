#pragma once
#include <cstdint>

// Base of everything drawn in depth order (object polygons, sprites, custom
// objects): the sort list link and the 32-bit key whose bytes the radix
// sort reads, least significant first.
class EkSortObject {
public:
    EkSortObject* next = nullptr;
    uint32_t key = 0;

    EkSortObject() = default;
    EkSortObject(const EkSortObject&) = default;
    EkSortObject& operator=(const EkSortObject&) = default;
    virtual ~EkSortObject() = default;

    // Draws the object; data is the camera's EkCameraData.
    virtual void PostSort(void* data) = 0;
};
