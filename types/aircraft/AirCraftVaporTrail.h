#pragma once
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/nodes/EkObject.h"

class EkMesh;
class EkRoom;

// A wing-tip vapour ribbon: a sheet of triangles fanned from an anchor at
// the object's origin through the wing tip and on along the vertices that
// stay behind in the world as the aircraft moves, fading out to its end.
class AirCraftVaporTrail : public EkObject {
public:
    // Segments of an aircraft's ribbons.
    static constexpr int kSegments = 15;

    // offset: the wing tip relative to the anchor, in the anchor's axes.
    AirCraftVaporTrail(EkRoom* room, const EkCoord3d& offset, int segments);

    // Recolours the ribbon's corners (each fading along the ribbon) when
    // the colour, as bytes, changed.
    void SetColor(EkColorFltA& colour, bool recurse) override;
    // Leaves the ribbon behind in the world by dt of the velocity and pulls
    // it towards the wing tip; nothing when the velocity is nearly zero.
    void Drag(float dt, const EkCoord3d& velocity);
    // The anchor's world rotation and the aircraft's velocity: the wing
    // tip's place and the ribbon's opacity.
    void SetAnchor(const EkMatrixRot& rotation, const EkCoord3d& velocity);

    const EkColorFltA& GetColor() const { return m_colour; }
    int GetRecolourCount() const { return m_recolours; }
    EkMesh* GetTrailMesh() const { return m_mesh; }

private:
    int m_segments;
    EkCoord3d m_offset;
    EkMesh* m_mesh = nullptr; // the world's, made for this ribbon
    EkColorFltA m_colour;
    int m_recolours = 0;
};
