/*
 * Finds which moving objects' bounding spheres may touch a query sphere or segment. Each object
 * has a slot in a set of parallel arrays, and bit sets over the slots record which spheres lie in
 * which hashed grid cube, which are too wide for the grid and which are stale. Add opens a slot,
 * and Capture must then copy the object's sphere and file it. Prepare or PrepareSegment turns a
 * query into a list of buckets, and ScreenWord tests one block of slots against it. Slot numbers
 * are bit positions, so whatever moves slots must refile them.
 */
#include "ek/scene/nodes/EkDynamicSpheres.h"

#include "ek/scene/nodes/EkObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {
// Cube indices stay well inside int32 (and exact in float) below this.
constexpr float kMaxCellIndex = 1.0e6f;

// floor for values within the cube indices' range, without the library
// call the target's instruction set would need for std::floor.
int32_t Floor(float v)
{
    // The cast cuts towards zero, so negative values need a step down: -1.5 becomes -1, which is
    // larger, hence -2. A whole -2.0 stays -2.
    const int32_t i = int32_t(v);
    return float(i) > v ? i - 1 : i;
}
} // namespace

// The slot starts with an empty sphere, stale and filed nowhere, so until Capture only its stale
// bit brings it up in a query.
void EkDynamicSpheres::Add(EkObject& o)
{
    assert(o.dynamicSlot < 0);
    o.dynamicSlot = SlotCount();
    m_x.push_back(0.0f);
    m_y.push_back(0.0f);
    m_z.push_back(0.0f);
    m_radius.push_back(0.0f);
    m_stale.push_back(1);
    m_objects.push_back(&o);
    m_cells.push_back(Cells());
    m_filed.push_back(Filed::kNowhere);
    // Runs after all arrays have the slot, because growing refiles them, and before SetBit, which
    // needs the slot's word to exist.
    MakeRoomForSlots();
    SetBit(m_staleBits, o.dynamicSlot);
}

void EkDynamicSpheres::PopSlot()
{
    const int last = SlotCount() - 1;
    // The bits go first, while the slot's cubes can still be looked up. One left behind would pass
    // to the next object given this slot number.
    Unfile(last);
    ClearBit(m_staleBits, last);
    m_x.pop_back();
    m_y.pop_back();
    m_z.pop_back();
    m_radius.pop_back();
    m_stale.pop_back();
    m_objects.pop_back();
    m_cells.pop_back();
    m_filed.pop_back();
}

void EkDynamicSpheres::Remove(EkObject& o)
{
    assert(Holds(o));
    const size_t slot = size_t(o.dynamicSlot);
    o.dynamicSlot = -1;
    // The slot stays behind as an empty gap, so the other objects keep their slot numbers and
    // filed bits.
    m_objects[slot] = nullptr;
    m_stale[slot] = 1;
    Unfile(int(slot));
    ClearBit(m_staleBits, int(slot));
    ++m_gaps;
    // Gaps at the newest end cost nothing to drop.
    while (!m_objects.empty() && !m_objects.back()) {
        PopSlot();
        --m_gaps;
    }
    // Closing gaps refiles everything, so it waits until they outnumber Count(), which spreads the
    // cost over many removals.
    if (m_gaps > Count())
        CloseGaps();
}

void EkDynamicSpheres::CloseGaps()
{
    // kept does not run ahead of i, so copying forwards overwrites no slot still to be read, and
    // the order of adding survives. A, gap, B, gap, C becomes A, B, C, with B moving from slot 2
    // to 1 and C from 4 to 2.
    size_t kept = 0;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (!m_objects[i])
            continue;
        if (kept != i) {
            m_x[kept] = m_x[i];
            m_y[kept] = m_y[i];
            m_z[kept] = m_z[i];
            m_radius[kept] = m_radius[i];
            m_stale[kept] = m_stale[i];
            m_objects[kept] = m_objects[i];
            m_cells[kept] = m_cells[i];
            m_filed[kept] = m_filed[i];
            m_objects[kept]->dynamicSlot = int(kept);
        }
        ++kept;
    }
    m_x.resize(kept);
    m_y.resize(kept);
    m_z.resize(kept);
    m_radius.resize(kept);
    m_stale.resize(kept);
    m_objects.resize(kept);
    m_cells.resize(kept);
    m_filed.resize(kept);
    m_gaps = 0;
    // The bits still stand for the old slot numbers.
    Refile();
}

void EkDynamicSpheres::Clear()
{
    // Writes to each object still held, so these must be alive when this is called.
    for (EkObject* o : m_objects)
        if (o)
            o->dynamicSlot = -1;
    m_x.clear();
    m_y.clear();
    m_z.clear();
    m_radius.clear();
    m_stale.clear();
    m_objects.clear();
    m_cells.clear();
    m_filed.clear();
    m_bucketBits.clear();
    m_wideBits.clear();
    m_staleBits.clear();
    m_words = 0;
    m_gaps = 0;
}

bool EkDynamicSpheres::Holds(const EkObject& o) const
{
    // The pointer comparison turns away an object whose slot number comes from another container.
    return o.dynamicSlot >= 0 && o.dynamicSlot < SlotCount() && m_objects[size_t(o.dynamicSlot)] == &o;
}

bool EkDynamicSpheres::CellsAround(const EkCoord3d& centre, float radius, int most, Cells& cells)
{
    // Widened past the rounding of the sums, so that two spheres the exact
    // test finds touching always share a cube.
    const float r = radius + 1.0e-3f + 1.0e-5f * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z));
    // Positions are measured in cubes from here on. A box from 1.2 to 2.3 on each axis covers
    // cubes 1 and 2, so 2 * 2 * 2 = 8 in all.
    const float inv = 1.0f / kCell;
    const float lo[3] = {(centre.x - r) * inv, (centre.y - r) * inv, (centre.z - r) * inv};
    const float hi[3] = {(centre.x + r) * inv, (centre.y + r) * inv, (centre.z + r) * inv};
    int32_t first[3], last[3];
    int64_t count = 1;
    for (int k = 0; k < 3; ++k) {
        // Not finite or too far out: every comparison below fails for NaN.
        if (!(lo[k] >= -kMaxCellIndex && hi[k] <= kMaxCellIndex && lo[k] <= hi[k]))
            return false;
        first[k] = Floor(lo[k]);
        last[k] = Floor(hi[k]);
        // With indices within a million either way, an axis spans at most 2000001 cubes, and the
        // cube of that, about 8.0e18, still fits in 64 signed bits.
        count *= int64_t(last[k]) - first[k] + 1;
    }
    if (count > most)
        return false;
    // Written only on success; after a false the caller must not read cells.
    cells.x0 = first[0];
    cells.y0 = first[1];
    cells.z0 = first[2];
    cells.x1 = last[0];
    cells.y1 = last[1];
    cells.z1 = last[2];
    return true;
}

int EkDynamicSpheres::Bucket(int32_t x, int32_t y, int32_t z)
{
    // The products are unsigned so that negative indices wrap instead of overflowing. The shift
    // mixes high bits into the low ones the mask keeps, and the mask needs kBuckets to be a power
    // of two. Different cubes can share a bucket, which only adds candidates for the sphere test.
    const uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u;
    return int((h ^ (h >> 15)) & uint32_t(kBuckets - 1));
}

void EkDynamicSpheres::MakeRoomForSlots()
{
    if (WordCount() <= m_words)
        return;
    // Doubling keeps growth rare: with 4 words and 5 needed it goes to 8.
    int words = m_words ? m_words : 1;
    while (words < WordCount())
        words *= 2;
    m_words = words;
    m_wideBits.resize(size_t(m_words), 0);
    m_staleBits.resize(size_t(m_words), 0);
    // Each bucket's row is m_words long, so a new length shifts the rows and the old bits cannot
    // be kept in place.
    Refile();
}

void EkDynamicSpheres::Refile()
{
    m_bucketBits.assign(size_t(kBuckets) * size_t(m_words), 0);
    std::fill(m_wideBits.begin(), m_wideBits.end(), 0);
    std::fill(m_staleBits.begin(), m_staleBits.end(), 0);
    for (int i = 0; i < SlotCount(); ++i) {
        const Filed was = m_filed[size_t(i)];
        // Reset before File is called: with the old state and unchanged cubes, File would return
        // early and the freshly cleared bits would stay unset.
        m_filed[size_t(i)] = Filed::kNowhere;
        if (!m_objects[size_t(i)])
            continue;
        if (m_stale[size_t(i)])
            SetBit(m_staleBits, i);
        if (was != Filed::kNowhere)
            File(i);
    }
}

void EkDynamicSpheres::Unfile(int i)
{
    const size_t k = size_t(i);
    if (m_filed[k] == Filed::kWide) {
        ClearBit(m_wideBits, i);
    } else if (m_filed[k] == Filed::kCells) {
        const uint64_t bit = uint64_t(1) << (i % kBlock);
        const size_t word = size_t(i / kBlock);
        // Uses the cubes remembered from filing, not the present sphere, so exactly the buckets
        // that got the bit lose it.
        EachBucket(m_cells[k], [&](int b) { m_bucketBits[size_t(b) * size_t(m_words) + word] &= ~bit; });
    }
    m_filed[k] = Filed::kNowhere;
}

void EkDynamicSpheres::File(int i)
{
    const size_t k = size_t(i);
    Cells cells;
    const bool fits =
        CellsAround(EkCoord3d(m_x[k], m_y[k], m_z[k]), m_radius[k], kMaxSphereCells, cells);
    if (fits && m_filed[k] == Filed::kCells && m_cells[k] == cells)
        return; // most moves stay within the same cubes
    if (!fits && m_filed[k] == Filed::kWide)
        return;
    // Must come before m_cells is overwritten, since it needs the old cubes to find the old bits.
    Unfile(i);
    if (!fits) {
        // Spheres over too many cubes, too far out or not finite go into one set apart from the
        // buckets.
        SetBit(m_wideBits, i);
        m_filed[k] = Filed::kWide;
        return;
    }
    m_cells[k] = cells;
    m_filed[k] = Filed::kCells;
    const uint64_t bit = uint64_t(1) << (i % kBlock);
    const size_t word = size_t(i / kBlock);
    EachBucket(cells, [&](int b) { m_bucketBits[size_t(b) * size_t(m_words) + word] |= bit; });
}

void EkDynamicSpheres::Prepare(const EkCoord3d& centre, float radius, Query& query) const
{
    query.centre = centre;
    query.radius = radius;
    query.bucketCount = 0;
    Cells cells;
    // A query that does not fit the grid falls back to looking at all spheres and leaves the
    // bucket list empty.
    query.everySphere = !CellsAround(centre, radius, kMaxQueryCells, cells);
    if (query.everySphere)
        return;
    EachBucket(cells, [&](int b) {
        assert(query.bucketCount < kMaxQueryCells);
        query.buckets[query.bucketCount++] = uint16_t(b);
    });
}

void EkDynamicSpheres::PrepareSegment(const EkCoord3d& start, const EkCoord3d& end, Query& query) const
{
    const EkCoord3d dir = end - start;
    // The sphere around the whole segment: centre at its middle, radius half its length.
    // ScreenWord tests against this one even though the buckets follow the segment more closely.
    query.centre = (start + end) * 0.5f;
    query.radius = std::sqrt(dir.LengthSq()) / 2.0f;
    query.bucketCount = 0;
    // Stays true until all pieces are done, so each early return below leaves a complete query,
    // whatever buckets were already gathered.
    query.everySphere = true;
    // Pieces of at most a cube's length, each read through the box around
    // it widened by the margin (and past the rounding of the pieces' ends,
    // which adjoining pieces share exactly): at most three cubes an axis.
    const float pieces = std::ceil(query.radius * 2.0f / kCell);
    if (!(pieces <= float(kMaxSegmentBuckets)))
        return; // too long for the buckets, or not finite
    // A segment 2.5 cubes long is cut into 3 pieces; one of no length still gets 1.
    const int n = pieces < 1.0f ? 1 : int(pieces);
    // Pieces share cubes where they meet, each bucket read once; one piece's
    // box names each cube once (two sharing a bucket cost one more read),
    // so most segments, shorter than a cube, skip the bookkeeping.
    uint64_t seen[kBuckets / 64];
    if (n > 1)
        std::fill(std::begin(seen), std::end(seen), uint64_t(0));
    const float inv = 1.0f / kCell;
    EkCoord3d a = start;
    for (int k = 1; k <= n; ++k) {
        // Each end is worked out from start, so rounding does not build up, and the last is end
        // itself.
        const EkCoord3d b = k == n ? end : start + dir * (float(k) / float(n));
        const float m = kSegmentMargin + 1.0e-3f + 1.0e-5f * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z) +
                                                               std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z));
        const float lo[3] = {(std::min(a.x, b.x) - m) * inv, (std::min(a.y, b.y) - m) * inv,
                             (std::min(a.z, b.z) - m) * inv};
        const float hi[3] = {(std::max(a.x, b.x) + m) * inv, (std::max(a.y, b.y) + m) * inv,
                             (std::max(a.z, b.z) + m) * inv};
        Cells cells;
        int32_t* first[3] = {&cells.x0, &cells.y0, &cells.z0};
        int32_t* last[3] = {&cells.x1, &cells.y1, &cells.z1};
        for (int axis = 0; axis < 3; ++axis) {
            if (!(lo[axis] >= -kMaxCellIndex && hi[axis] <= kMaxCellIndex))
                return;
            *first[axis] = Floor(lo[axis]);
            *last[axis] = Floor(hi[axis]);
        }
        bool full = false;
        EachBucket(cells, [&](int bucket) {
            // seen is only initialised for more than one piece, so it may only be read under the
            // same condition.
            if (n > 1) {
                uint64_t& word = seen[bucket / 64];
                const uint64_t bit = uint64_t(1) << (bucket % 64);
                if (word & bit)
                    return;
                word |= bit;
            }
            // Checked after the duplicates, so a repeated bucket does not count as overflow. The
            // return leaves only the callback, hence the flag that ends the outer function.
            if (query.bucketCount == kMaxSegmentBuckets) {
                full = true;
                return;
            }
            query.buckets[query.bucketCount++] = uint16_t(bucket);
        });
        if (full)
            return;
        a = b;
    }
    query.everySphere = false;
}

// Bit k of the result stands for slot w * kBlock + k. A set bit means the spheres touch or
// overlap, or that the stored sphere is stale and has to be looked at anyway.
uint64_t EkDynamicSpheres::ScreenWord(const Query& query, int w) const
{
    // The same sums as Reaches, four spheres a step in the lanes of one
    // register: a pass one sphere at a time spent more on gathering each
    // answer into its bit than on the sums. The stale ones come from their
    // own bits (gaps, stale too, are left out there and skipped by every
    // query anyway).
    using Lanes = float __attribute__((vector_size(16)));
    using Answers = int32_t __attribute__((vector_size(16)));
    const int first = w * kBlock;
    const int count = SlotCount() - first < kBlock ? SlotCount() - first : kBlock;
    const float* x = m_x.data() + first;
    const float* y = m_y.data() + first;
    const float* z = m_z.data() + first;
    const float* r = m_radius.data() + first;
    const EkCoord3d& c = query.centre;
    const Lanes cx = {c.x, c.x, c.x, c.x}, cy = {c.y, c.y, c.y, c.y}, cz = {c.z, c.z, c.z, c.z};
    const Lanes qr = {query.radius, query.radius, query.radius, query.radius};
    const Answers weights = {1, 2, 4, 8};
    uint64_t bits = 0;
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        Lanes px, py, pz, pr;
        // memcpy loads four floats without asking for aligned addresses.
        std::memcpy(&px, x + k, sizeof px);
        std::memcpy(&py, y + k, sizeof py);
        std::memcpy(&pz, z + k, sizeof pz);
        std::memcpy(&pr, r + k, sizeof pr);
        const Lanes dx = cx - px, dy = cy - py, dz = cz - pz;
        const Lanes reach = pr + qr;
        // A true lane is -1 and a false one 0, so inverting and masking leaves each hit its
        // weight: hits in lanes 0 and 2 give 1 | 4 = 5, shifted to position k. Asking for misses
        // keeps NaN as a hit, and also exact contact: radii 1 and 2 at distance 3 compare 9 < 9,
        // which is false.
        const Answers misses = reach * reach < dx * dx + dy * dy + dz * dz;
        const Answers keep = ~misses & weights;
        bits |= uint64_t(uint32_t(keep[0] | keep[1] | keep[2] | keep[3])) << k;
    }
    // The last one to three spheres of a partly filled block, by the same test so that both loops
    // agree.
    for (; k < count; ++k) {
        const float dx = c.x - x[k], dy = c.y - y[k], dz = c.z - z[k];
        const float reach = r[k] + query.radius;
        bits |= uint64_t(!(reach * reach < dx * dx + dy * dy + dz * dz)) << k;
    }
    return bits | (m_staleBits[size_t(w)] & Slots(w));
}

void EkDynamicSpheres::Capture(int i)
{
    const size_t k = size_t(i);
    assert(i >= 0 && i < SlotCount() && m_objects[k]);
    const EkObject& o = *m_objects[k];
    m_x[k] = o.world.pos.x;
    m_y[k] = o.world.pos.y;
    m_z[k] = o.world.pos.z;
    m_radius[k] = o.currentRadius;
    // An object whose world position is not known, or whose stamp or generation is 0, is stored
    // and filed but stays stale, so ScreenWord lets it through whatever its sphere says.
    m_stale[k] = !(o.WorldKnown() && o.Stamp() != 0 && o.Generation() != 0);
    if (m_stale[k])
        SetBit(m_staleBits, i);
    else
        ClearBit(m_staleBits, i);
    // Comes last because it works out the cubes from the values just stored.
    File(i);
}

std::vector<EkObject*> EkDynamicSpheres::NewestFirst() const
{
    std::vector<EkObject*> objects;
    objects.reserve(size_t(Count()));
    // Slots are handed out in order of adding and closing gaps preserves that order, so walking
    // backwards gives the newest first; gaps are skipped.
    for (auto o = m_objects.rbegin(); o != m_objects.rend(); ++o)
        if (*o)
            objects.push_back(*o);
    return objects;
}
