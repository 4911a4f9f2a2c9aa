#pragma once
// The pooled segments a beam or an arc is drawn with: eight lengths from
// 0.2 to 25.6 (each twice the one before), placed end to end from the
// largest that fits, reused every frame.
#include "ek/scene/math/EkCoord3d.h"

class EkBlueprint;
class EkNamedSrtNode;
class EkRoom;

class BeamSegments {
public:
    static constexpr int kPool = 50;
    static constexpr int kSizes = 8;
    static constexpr float kShortest = 0.2f;
    static constexpr float kLongest = 25.6f;

    BeamSegments() = default;
    // Deletes the segments made.
    ~BeamSegments();
    BeamSegments(const BeamSegments&) = delete;
    BeamSegments& operator=(const BeamSegments&) = delete;

    // The eight blueprints, shortest first; a missing one leaves a gap of its
    // length.
    void SetBlueprints(EkBlueprint* const prints[kSizes]);
    void HideAll();
    void DeleteAll();
    // Places segments from `from` toward `to` in room, each rolled about
    // its length axis by roll radians. Every segment advances at least its
    // own length and a call places at most kPool: the walk always ends.
    // Answers how many were placed.
    int Place(EkCoord3d from, const EkCoord3d& to, EkRoom* room, float roll);

    // The largest index whose length fits a distance of that square; -1
    // below the shortest.
    static int IndexFor(float distanceSq);
    static float LengthOf(int index);

    int GetMade() const { return m_made; }
    int CountShown() const;
    EkNamedSrtNode* GetSegment(int slot) const { return slot >= 0 && slot < kPool ? m_slots[slot].node : nullptr; }
    int GetKind(int slot) const { return slot >= 0 && slot < kPool ? m_slots[slot].kind : -1; }

private:
    struct Slot {
        EkNamedSrtNode* node = nullptr;
        int kind = -1;
        bool shown = false;
    };
    // A slot holding a hidden segment of that kind, made when needed; -1
    // when the pool has none to give.
    int Take(int kind, EkRoom* room);

    Slot m_slots[kPool];
    EkBlueprint* m_prints[kSizes] = {};
    int m_made = 0;
};
