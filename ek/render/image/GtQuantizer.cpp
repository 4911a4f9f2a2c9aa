/*
 * Gathers samples in a histogram, turns its filled cells into clusters and merges these until the
 * palette is small enough. AddSample calls come first, then one Reduce, then GetColor and Nearest.
 * Reduce frees the histogram, so later samples are ignored and a second Reduce would leave an
 * empty palette. Each cluster remembers its cheapest partner among those after it, which spares
 * the merge loop from comparing all pairs again.
 */
#include "ek/render/image/GtQuantizer.h"

#include <cassert>
#include <cmath>
#include <limits>

// The sums hold full 8-bit values, so a cell's mean is that of its samples and not the centre of
// the cell.
struct GtQuantizer::Cell {
    int64_t sum[3];
    int64_t count;
};

namespace {
constexpr int kCells = 32768;
constexpr int kCacheSize = 4096;
// Keys have 24 bits, so no colour can equal this mark of an empty slot.
constexpr uint32_t kNoKey = 0xFFFFFFFFu;
constexpr uint64_t kNoCost = std::numeric_limits<uint64_t>::max();

// Rounds to the nearest integer: sum 7 over count 2 gives (7 + 1) / 2 = 4. The count must not be
// 0.
void SetMean(int64_t const sum[3], int64_t count, int mean[3])
{
    for (int c = 0; c < 3; ++c)
        mean[c] = int((sum[c] + count / 2) / count);
}
} // namespace

GtQuantizer::GtQuantizer() : histogram(new Cell[kCells]()) {}
GtQuantizer::~GtQuantizer() = default;

void GtQuantizer::AddSample(uint8_t r, uint8_t g, uint8_t b, uint32_t weight)
{
    if (!histogram)
        return;
    // The top five bits of each channel form the index: 255, 128, 8 gives 31, 16, 1 and cell
    // 32257.
    Cell& cell = histogram[(r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)];
    cell.sum[0] += int64_t(r) * weight;
    cell.sum[1] += int64_t(g) * weight;
    cell.sum[2] += int64_t(b) * weight;
    cell.count += weight;
}

// Adds up how far each mean would move to the merged mean, times its sample count. For red means 0
// and 100 with counts 1 and 3, the merged mean is 75 and the cost 75 * 1 + 25 * 3 = 150.
uint64_t GtQuantizer::Cost(const Cluster& a, const Cluster& b) const
{
    int64_t n = a.count + b.count;
    int64_t da = 0, db = 0;
    for (int c = 0; c < 3; ++c) {
        int64_t m = (a.sum[c] + b.sum[c] + n / 2) / n;
        da += (m - a.mean[c]) * (m - a.mean[c]);
        db += (b.mean[c] - m) * (b.mean[c] - m);
    }
    return uint64_t(std::sqrt(double(da)) * double(a.count)) + uint64_t(std::sqrt(double(db)) * double(b.count));
}

// Looking only at later positions stores each pair once, with its earlier member. The last cluster
// finds none and keeps kNoCost.
void GtQuantizer::FindPartner(int k)
{
    Cluster& cl = clusters[size_t(k)];
    cl.cost = kNoCost;
    cl.partner = -1;
    for (int p = k + 1; p < int(clusters.size()); ++p) {
        uint64_t cost = Cost(cl, clusters[size_t(p)]);
        if (cl.partner < 0 || cost < cl.cost) {
            cl.cost = cost;
            cl.partner = p;
        }
    }
}

int GtQuantizer::Reduce(int colors)
{
    clusters.clear();
    if (histogram) {
        for (int i = 0; i < kCells; ++i) {
            const Cell& cell = histogram[i];
            if (cell.count == 0)
                continue;
            Cluster cl{};
            for (int c = 0; c < 3; ++c)
                cl.sum[c] = cell.sum[c];
            cl.count = cell.count;
            SetMean(cl.sum, cl.count, cl.mean);
            clusters.push_back(cl);
        }
    }
    for (int k = 0; k < int(clusters.size()); ++k)
        FindPartner(k);

    int merges = 0;
    if (colors < 1)
        colors = 1;
    while (int(clusters.size()) > colors) {
        int i = 0;
        for (int k = 1; k < int(clusters.size()); ++k)
            if (clusters[size_t(k)].cost < clusters[size_t(i)].cost)
                i = k;
        int j = clusters[size_t(i)].partner;
        if (j < 0)
            break;
        assert(j > i && j < int(clusters.size()) && "a partner comes after its cluster");
        // Cluster i is merged into j before anything moves, so if j is last, the move below
        // carries the finished sums.
        Cluster& cj = clusters[size_t(j)];
        for (int c = 0; c < 3; ++c)
            cj.sum[c] += clusters[size_t(i)].sum[c];
        cj.count += clusters[size_t(i)].count;
        SetMean(cj.sum, cj.count, cj.mean);

        // Remove i by moving the last cluster into its place.
        int last = int(clusters.size()) - 1;
        int moved = -1;  // new position of the cluster that was last
        if (i != last) {
            clusters[size_t(i)] = clusters[size_t(last)];
            moved = i;
        }
        clusters.pop_back();
        // With five clusters, i 1 and j 4, the merged cluster itself moves to 1; with j 3 it stays
        // at 3 and cluster 4 moves to 1.
        int jPos = (j == last) ? i : j;
        ++merges;

        for (int k = 0; k < int(clusters.size()); ++k) {
            Cluster& ck = clusters[size_t(k)];
            int p = ck.partner;
            // A full search is needed where the cluster itself changed or moved, or its partner
            // did. For the others the stored partner still stands, and just the merged and the
            // moved cluster can beat it.
            if (k == jPos || k == moved || p == i || p == j || (p == last && moved >= 0)) {
                FindPartner(k);
                continue;
            }
            if (p < 0)
                continue;  // nothing after k
            auto consider = [&](int q) {
                if (q <= k)
                    return;
                uint64_t cost = Cost(ck, clusters[size_t(q)]);
                // Ties go to the lower position, as in FindPartner, so this shortcut picks the
                // same partner as a full search.
                if (cost < ck.cost || (cost == ck.cost && q < ck.partner)) {
                    ck.cost = cost;
                    ck.partner = q;
                }
            };
            consider(jPos);
            if (moved >= 0)
                consider(moved);
        }
#ifndef NDEBUG
        // Every cluster but the last still has a partner after it.
        for (int k = 0; k < int(clusters.size()); ++k)
            assert(clusters[size_t(k)].partner < 0 ? k == int(clusters.size()) - 1
                                                    : clusters[size_t(k)].partner > k &&
                                                          clusters[size_t(k)].partner < int(clusters.size()));
#endif
    }
    assert(int(clusters.size()) <= colors);

    paletteR.clear();
    paletteG.clear();
    paletteB.clear();
    for (const Cluster& cl : clusters) {
        paletteR.push_back(uint8_t(cl.mean[0]));
        paletteG.push_back(uint8_t(cl.mean[1]));
        paletteB.push_back(uint8_t(cl.mean[2]));
    }
    histogram.reset();
    // Cached indices belong to one palette, so the cache starts empty with each new one.
    cacheKey.assign(kCacheSize, kNoKey);
    cacheIndex.assign(kCacheSize, 0);
    return merges;
}

uint32_t GtQuantizer::GetColor(int k) const
{
    if (k < 0 || k >= GetColorCount())
        return 0;
    return uint32_t(paletteR[size_t(k)]) << 16 | uint32_t(paletteG[size_t(k)]) << 8 | paletteB[size_t(k)];
}

int GtQuantizer::Nearest(uint8_t r, uint8_t g, uint8_t b)
{
    uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    // The slot mixes the upper and lower 12 bits: key 0x123456 gives 0x456 ^ 0x123 = 0x575.
    // Colours that share a slot overwrite each other, hence the comparison with the full key.
    size_t slot = size_t((key ^ (key >> 12)) & (kCacheSize - 1));
    if (!cacheKey.empty() && cacheKey[slot] == key)
        return cacheIndex[slot];
    int best = 0;
    int bestDist = std::numeric_limits<int>::max();
    for (int k = 0; k < GetColorCount(); ++k) {
        int dr = int(paletteR[size_t(k)]) - r, dg = int(paletteG[size_t(k)]) - g, db = int(paletteB[size_t(k)]) - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = k;
        }
    }
    if (!cacheKey.empty()) {
        cacheKey[slot] = key;
        cacheIndex[slot] = uint8_t(best);
    }
    return best;
}
