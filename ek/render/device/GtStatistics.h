#pragma once
#include <cstdint>

// Driver counters that the statistics overlay prints and clears each time it
// draws. Twelve words, in this order.
class GtStatistics {
public:
    uint32_t textureMemory = 0;         // 0: texture memory in bytes
    uint32_t allocatedTextures = 0;     // 1
    uint32_t allocatedTextureBytes = 0; // 2
    uint32_t driverReserved3 = 0;       // 3: the driver's own
    uint32_t driverReserved4 = 0;       // 4: the driver's own
    uint32_t renderedTriangles = 0;     // 5
    uint32_t reserved6 = 0;             // 6
    uint32_t renderedTriangleBytes = 0; // 7
    uint32_t renderedTextures = 0;      // 8
    uint32_t renderedTextureBytes = 0;  // 9
    uint32_t textureCacheHits = 0;      // 10
    uint32_t textureCacheMisses = 0;    // 11

    static constexpr int kCount = 12;

    GtStatistics() = default;
    void Clear();
};
