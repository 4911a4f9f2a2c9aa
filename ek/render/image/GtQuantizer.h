#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// Palette quantiser: reduces weighted RGB samples to at most a given number
// of colours by merging the cheapest pair of clusters of a 5-5-5 histogram,
// and maps colours to their nearest palette entry. One object per run.
class GtQuantizer {
public:
    GtQuantizer();
    ~GtQuantizer();
    GtQuantizer(const GtQuantizer&) = delete;
    GtQuantizer& operator=(const GtQuantizer&) = delete;

    // Adds a sample that counts `weight` times.
    void AddSample(uint8_t r, uint8_t g, uint8_t b, uint32_t weight = 1);
    // Builds the palette of at most `colors` colours from the samples added;
    // returns how many merges it made.
    int Reduce(int colors);

    int GetColorCount() const { return int(paletteR.size()); }
    // Palette colour k as 0x00RRGGBB.
    uint32_t GetColor(int k) const;
    // The index of the nearest palette colour (squared distance, ties to the
    // lower index); 0 with an empty palette.
    int Nearest(uint8_t r, uint8_t g, uint8_t b);

private:
    struct Cell;
    struct Cluster {
        int64_t sum[3];
        int64_t count;
        int mean[3];
        uint64_t cost;   // to the cheapest partner after this cluster
        int partner;     // its position, -1 for none
    };

    uint64_t Cost(const Cluster& a, const Cluster& b) const;
    void FindPartner(int k);

    std::unique_ptr<Cell[]> histogram;
    std::vector<Cluster> clusters;
    std::vector<uint8_t> paletteR, paletteG, paletteB;
    std::vector<uint32_t> cacheKey;
    std::vector<uint8_t> cacheIndex;
};
