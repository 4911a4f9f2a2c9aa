/*
 * Draws a beam as a chain of pooled model instances whose lengths double from one kind to the
 * next. Place walks toward the target, picks the longest length that still fits, gets a slot from
 * Take, then turns, moves and shows the node in it. Place hides nothing and Take passes over shown
 * slots, so HideAll has to run before a beam is drawn afresh; the hidden nodes stay in the pool
 * for reuse.
 */
#include "BeamSegments.h"

#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"

#include <cmath>

namespace {

// How much less than its radius a segment advances, so that they overlap.
constexpr float kOverlap = 0.05f;

} // namespace

BeamSegments::~BeamSegments() { DeleteAll(); }

void BeamSegments::SetBlueprints(EkBlueprint* const prints[kSizes])
{
    // Take matches slots by kind alone, so instances of the old blueprints go first; kept, they
    // would be handed out as if made from the new ones.
    DeleteAll();
    for (int i = 0; i < kSizes; ++i)
        m_prints[i] = prints ? prints[i] : nullptr;
}

void BeamSegments::DeleteAll()
{
    for (Slot& s : m_slots) {
        if (s.node)
            s.node->DeleteHierarchy();
        s = Slot();
    }
    m_made = 0;
}

void BeamSegments::HideAll()
{
    for (Slot& s : m_slots) {
        if (s.node && s.shown)
            s.node->Hide(true);
        s.shown = false;
    }
}

int BeamSegments::CountShown() const
{
    int n = 0;
    for (const Slot& s : m_slots)
        n += s.node && s.shown ? 1 : 0;
    return n;
}

float BeamSegments::LengthOf(int index) { return kLongest / float(1 << (kSizes - 1 - index)); }

int BeamSegments::IndexFor(float distanceSq)
{
    // Squares are compared, which spares a root. A distance of 1 gives index 2: 1.6 squared is
    // 2.56 and too long, 0.8 squared is 0.64 and fits.
    for (int i = kSizes - 1; i >= 0; --i) {
        const float l = LengthOf(i);
        if (l * l <= distanceSq)
            return i;
    }
    return -1;
}

int BeamSegments::Take(int kind, EkRoom* room)
{
    int free = -1;
    int hiddenOther = -1;
    // The scan goes on past the first empty slot, since a hidden segment of the right kind further
    // on needs no new instance.
    for (int j = 0; j < kPool; ++j) {
        Slot& s = m_slots[j];
        if (!s.node) {
            if (free < 0)
                free = j;
            continue;
        }
        if (s.shown)
            continue;
        if (s.kind == kind)
            return j;
        if (hiddenOther < 0)
            hiddenOther = j;
    }
    // A new one in a free slot, or a hidden one of another length made
    // over; with every segment on show the pool has nothing to give.
    const int slot = free >= 0 ? free : hiddenOther;
    if (slot < 0)
        return -1;
    Slot& s = m_slots[slot];
    if (s.node) {
        s.node->DeleteHierarchy();
        --m_made;
    }
    s = Slot();
    if (!room)
        return -1;
    s.node = m_prints[kind]->MakeInstance(room, true);
    if (!s.node)
        return -1;
    s.node->SetMatrixRotation();
    s.kind = kind;
    ++m_made;
    return slot;
}

int BeamSegments::Place(EkCoord3d from, const EkCoord3d& to, EkRoom* room, float roll)
{
    int placed = 0;
    for (int guard = 0; guard < kPool; ++guard) {
        const EkCoord3d d = to - from;
        const float distanceSq = d.LengthSq();
        if (!std::isfinite(distanceSq))
            break;
        const int i = IndexFor(distanceSq);
        if (i < 0)
            break;
        const float length = LengthOf(i);
        EkCoord3d unit = d;
        unit.Normalize();
        float advance = length;
        if (m_prints[i]) {
            const int slot = Take(i, room);
            if (slot < 0)
                break;
            Slot& s = m_slots[slot];
            EkAxisRot angles;
            angles.FromDirection(d);
            EkMatrixRot pointing;
            pointing.FromAxisRot(angles);
            EkMatrixRot r;
            // The roll comes first, about the segment's own z axis; after the pointing turn it
            // would swing the segment off its line.
            r.RotateByZAxis(roll);
            r.RotateByMatrixRot(pointing);
            s.node->localRot = r;
            s.node->localPos = from;
            s.node->SetRoom(room, true);
            s.node->NotifyChange();
            s.node->Unhide(true);
            s.shown = true;
            ++placed;
            // A mesh with radius 26 advances 25.95 instead of 25.6; a smaller one still advances
            // its full length.
            if (EkMesh* mesh = m_prints[i]->GetMesh())
                if (mesh->GetRadius() - kOverlap > advance)
                    advance = mesh->GetRadius() - kOverlap;
        }
        from = from + unit * advance;
    }
    return placed;
}
