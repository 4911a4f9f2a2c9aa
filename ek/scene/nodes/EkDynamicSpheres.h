#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

class EkObject;

// A room's record of its objects with a dynamic BSP: their bounding
// spheres packed side by side, so that a query (a shot's segment, a body's
// sphere or box) tests them in cache and touches only the objects it
// reaches. A walk over the objects themselves chased one pointer per object
// and waited on memory for each. The centres, radii and flags lie in
// arrays of their own, so a query screens a block of spheres in one
// straight pass (Screen) before it looks at any object.
//
// The order is newest first (walk down from the last slot): a query visits
// what it reaches in that order, so ties between equally near hits always
// fall the same way. An object knows its slot (EkObject::dynamicSlot), so
// joining and leaving take no search: a leaving object leaves a gap that
// keeps everyone else's place, and the gaps are closed up, in order, once
// they outnumber the objects (each removal pays for one slot of that).
//
// A sphere is current while its object's world transform is known. The
// object marks it stale whenever that world is forgotten or rewritten
// (EkObject::WorldChanged), and the query brings a stale one up to date
// exactly as the walk did before it uses it.
//
// A room holds a few hundred such objects (aircraft, shots' targets,
// pickups) while a query reaches two or three: the spheres are also filed
// on a grid of cubes, so that a query reads the slots filed in the cubes
// it covers instead of screening every sphere. The grid is hashed into a
// fixed number of buckets, each a bit set of slots (bit b of word w stands
// for slot 64 w + b), so that a query gathers its candidates newest first
// by reading the set bits from the top; two cubes sharing a bucket only
// add candidates, which the sphere test then passes over. A sphere too
// large for a few cubes, or not finite, is filed as wide and is a
// candidate of every query, as is every stale sphere.
class EkDynamicSpheres {
public:
    // Slots a word of candidates stands for.
    static constexpr int kBlock = 64;
    // The edge of a grid cube, in world units: about twice the usual
    // object's and query's radius, so that both cover one to eight cubes.
    static constexpr float kCell = 1.0f;
    // Buckets the cubes are hashed into.
    static constexpr int kBuckets = 1024;
    // The most cubes a sphere is filed in (more: wide) and a query reads
    // (more: it screens every sphere instead).
    static constexpr int kMaxSphereCells = 27;
    static constexpr int kMaxQueryCells = 64;
    // A segment's query reads the cubes near the segment itself, at most
    // this many buckets (more: it screens every sphere).
    static constexpr int kMaxSegmentBuckets = 128;
    // How far from the segment those cubes reach, in world units: past
    // the spare a segment's test allows around a sphere filed on the grid
    // (a hundredth of its radius, below one and a half cubes for a sphere
    // in at most 27 cubes, and a little more), so that every sphere it may
    // search is among the candidates.
    static constexpr float kSegmentMargin = kCell / 16.0f;

    // A query's sphere as the candidates are read for it: the buckets of
    // the cubes it covers, or none when it screens every sphere.
    struct Query {
        EkCoord3d centre;
        float radius = 0.0f;
        bool everySphere = true;
        int bucketCount = 0;
        uint16_t buckets[kMaxSegmentBuckets];
    };

    EkDynamicSpheres() = default;
    EkDynamicSpheres(const EkDynamicSpheres&) = delete;
    EkDynamicSpheres& operator=(const EkDynamicSpheres&) = delete;

    // As the newest; its sphere starts stale. The object must not be in a
    // record already.
    void Add(EkObject& o);
    // Keeps the order of the others. The object must be in this record.
    void Remove(EkObject& o);
    void Clear();

    // Whether the object is in this record.
    bool Holds(const EkObject& o) const;
    // The objects in the record.
    int Count() const { return int(m_objects.size()) - m_gaps; }
    // The slots, gaps included: a walk from SlotCount() - 1 down to 0 goes
    // newest first, skipping the slots whose object is NULL.
    int SlotCount() const { return int(m_objects.size()); }
    EkObject* ObjectAt(int i) const
    {
        assert(i >= 0 && i < SlotCount());
        return m_objects[size_t(i)];
    }
    bool IsCurrent(int i) const
    {
        assert(i >= 0 && i < SlotCount());
        return !m_stale[size_t(i)];
    }
    // Whether the slot's sphere as it was captured reaches the sphere
    // (centre, radius): the sum of the radii is not below the distance.
    bool Reaches(int i, const EkCoord3d& centre, float radius) const
    {
        assert(i >= 0 && i < SlotCount());
        const size_t k = size_t(i);
        const float dx = centre.x - m_x[k], dy = centre.y - m_y[k], dz = centre.z - m_z[k];
        const float reach = m_radius[k] + radius;
        return !(reach * reach < dx * dx + dy * dy + dz * dz);
    }
    // Words of candidate bits: slots 64 w .. 64 w + 63 for word w.
    int WordCount() const { return (SlotCount() + kBlock - 1) / kBlock; }
    // Sets the query up for the sphere (centre, radius).
    void Prepare(const EkCoord3d& centre, float radius, Query& query) const;
    // Sets the query up for the segment start..end: the sphere around it
    // (its middle and half its length), its candidates read only from the
    // cubes within kSegmentMargin of the segment. A segment crosses a few
    // cubes a cube of its length where the cubes around its sphere grow
    // with the cube of its length, and a shot's or a look's segment is the
    // commonest query there is. Its candidates are those of the sphere's
    // query that come within kSegmentMargin of the segment grown by their
    // radius, and maybe others.
    void PrepareSegment(const EkCoord3d& start, const EkCoord3d& end, Query& query) const;
    // Word w of the candidates of the query: a bit set for every slot of an
    // object whose sphere is stale or reaches the query's sphere (and maybe
    // for others); the slots the query may pass over without looking at
    // them are the rest.
    uint64_t Candidates(const Query& query, int w) const
    {
        assert(w >= 0 && w < WordCount());
        if (query.everySphere)
            return ScreenWord(query, w);
        uint64_t bits = m_staleBits[size_t(w)] | m_wideBits[size_t(w)];
        const uint64_t* words = m_bucketBits.data() + w;
        for (int b = 0; b < query.bucketCount; ++b)
            bits |= words[size_t(query.buckets[b]) * size_t(m_words)];
        return bits & Slots(w);
    }
    // Word w of every slot there is, gaps included.
    uint64_t Slots(int w) const
    {
        assert(w >= 0 && w < WordCount());
        const int left = SlotCount() - w * kBlock;
        return left >= kBlock ? ~uint64_t(0) : (uint64_t(1) << left) - 1;
    }
    void MarkStale(int i)
    {
        assert(i >= 0 && i < SlotCount());
        if (!m_stale[size_t(i)]) {
            m_stale[size_t(i)] = 1;
            SetBit(m_staleBits, i);
            ++m_staleMarks;
        }
    }
    // Counts the spheres that went from current to stale: a query that
    // screened a block before it changed looks at the rest one by one.
    uint32_t StaleMarks() const { return m_staleMarks; }
    // Takes the object's sphere from its world as it stands; current only
    // while that world is known (an unknown one is looked at every time).
    void Capture(int i);
    // The objects newest first, for the tools and tests that list them.
    std::vector<EkObject*> NewestFirst() const;

private:
    // The cubes a sphere covers, inclusive; where it is filed.
    struct Cells {
        int32_t x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;
        bool operator==(const Cells& o) const
        {
            return x0 == o.x0 && y0 == o.y0 && z0 == o.z0 && x1 == o.x1 && y1 == o.y1 && z1 == o.z1;
        }
    };
    enum class Filed : uint8_t { kNowhere, kCells, kWide };

    // Word w of the candidates of a query that reads no cubes: every
    // sphere of the word tested.
    uint64_t ScreenWord(const Query& query, int w) const;
    // Moves the objects down over the gaps, keeping their order.
    void CloseGaps();
    void PopSlot();
    // The cubes around (centre, radius), widened a little past rounding;
    // false when they are not finite or more than `most`.
    static bool CellsAround(const EkCoord3d& centre, float radius, int most, Cells& cells);
    static int Bucket(int32_t x, int32_t y, int32_t z);
    // f(bucket) for each cube of cells: filing, taking off and reading the
    // grid walk the cubes alike.
    template <class F>
    static void EachBucket(const Cells& cells, F&& f)
    {
        for (int32_t x = cells.x0; x <= cells.x1; ++x)
            for (int32_t y = cells.y0; y <= cells.y1; ++y)
                for (int32_t z = cells.z0; z <= cells.z1; ++z)
                    f(Bucket(x, y, z));
    }
    // Files slot i by its sphere as it stands, or takes it off the grid.
    void File(int i);
    void Unfile(int i);
    // Room in the bit sets for every slot; a larger room refiles them all.
    void MakeRoomForSlots();
    void Refile();
    static void SetBit(std::vector<uint64_t>& bits, int i) { bits[size_t(i / kBlock)] |= uint64_t(1) << (i % kBlock); }
    static void ClearBit(std::vector<uint64_t>& bits, int i)
    {
        bits[size_t(i / kBlock)] &= ~(uint64_t(1) << (i % kBlock));
    }

    std::vector<float> m_x, m_y, m_z;
    std::vector<float> m_radius; // the mesh's radius times the world scale
    std::vector<uint8_t> m_stale; // a gap is stale
    std::vector<EkObject*> m_objects; // NULL for a gap
    std::vector<Cells> m_cells; // where each slot is filed
    std::vector<Filed> m_filed;
    // m_words words per bucket, bucket after bucket, so that a bucket's
    // words share cache lines.
    std::vector<uint64_t> m_bucketBits;
    std::vector<uint64_t> m_wideBits;  // m_words words
    std::vector<uint64_t> m_staleBits; // the stale objects, gaps left out
    int m_words = 0;
    int m_gaps = 0;
    uint32_t m_staleMarks = 0;
};
