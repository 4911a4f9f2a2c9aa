#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkOrientation.h"
#include "ek/scene/util/EkString.h"
#include "voengine/mission/NfMissionList.h"

#include <cstdint>

class EkMatrixRot;
class EkNull;

// A mission's handle on one scene null: it moves the null to a point at a
// speed (through the portals of the house), spins it about an axis, puts it
// back where it was taken ("home") or makes its present placement the new
// home. The null belongs to the world; a handle without one ignores every
// call.
class NfNull : public NfMissionList {
public:
    // Linked at the head of the list; with a null, its name and its present
    // world placement become the handle's name and home.
    NfNull(NfMissionList** list, EkNull* null);
    ~NfNull() override;

    // Moves the null by offset from where it is, speed world units a second;
    // an offset of no length (or a speed of 0) leaves it where it is, having
    // arrived.
    void ApplyMovement(EkCoord3d offset, float speed);
    // Spins the null about the axis (world frame), speed radians a second,
    // from its home rotation, until Restore(0) or Cut.
    void ApplyRotation(EkCoord3d axis, float speed);
    // Speed 0: back home at once, movement and spin stopped. Otherwise moves
    // home at that speed (the spin goes on).
    void Restore(float speed);
    // The present placement becomes home; movement and spin stop.
    void Cut();
    // Moves and spins the null on by dt milliseconds.
    void Refresh(int64_t dt);

    EkNull* GetNull() const { return m_null; }
    const EkString& GetName() const { return m_name; }
    NfNull* GetNext() const { return static_cast<NfNull*>(NextNode()); }
    bool IsMoving() const { return m_moveSpeed != 0.0f; }
    bool IsSpinning() const { return m_rotSpeed != 0.0f || m_rotAngle != 0.0f; }
    const EkOrientation& GetHome() const { return m_home; }

private:
    // The null's world placement (position, rotation, room), up to date.
    void TakePlacement(EkOrientation& out) const;
    EkCoord3d WorldPosition() const;
    // Starts a move to target; a move of no length has arrived already.
    void MoveTo(const EkCoord3d& target, float speed);
    void StopMoving();
    void StopSpinning();
    // Places the null (through its parent's frame when it has one).
    void SetWorldPosition(const EkCoord3d& p);
    void SetWorldRotation(const EkMatrixRot& m);
    // Moves the null's membership to the room it now lies in.
    void SetRoom(EkRoom* room);

    EkString m_name;
    EkNull* m_null;
    EkOrientation m_home;
    EkCoord3d m_moveTarget;
    EkCoord3d m_rotAxis;
    EkCoord3d m_moveVelocity;
    float m_moveSpeed = 0.0f;
    float m_rotAngle = 0.0f;
    float m_rotSpeed = 0.0f;
};
