#pragma once
#include "ek/scene/file/EkLoadableEntity.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"

class EkWorld;

// Auxiliary node: attach points, limbs of meshes (limb n is the null with
// limb number n below the mesh) and the end of a two-bone chain that can be
// bent towards a target. Listed per room, or a template (blueprint) that is
// never in a room. Carries an optional block of user bytes (new[]).
class EkNull : public EkNamedSrtNode, public EkLoadableEntity {
public:
    EkNull* nextInRoom;
    EkNull* prevInRoom;
    EkBlueprint* blueprint;
    int limb;
    float lowerLength;
    float upperLength;
    // The joint's Y and Z axes in the lower bone's frame: Y.s, Y.n, Z.s, Z.n.
    float ikJoint[4];
    // The chain root's Y and Z axes in the upper bone's frame.
    float ikRoot[4];
    bool hasControlPoint;
    EkSrtNode* target;
    EkCoord3d pole;
    EkSrtNode* poleNode;
    int userDataSize;
    char* userData;

    EkNull();
    ~EkNull() override;

    void SetRoom(EkRoom* r, bool recurse) override;
    EkNull* GetLimb(int n) override;
    void CreateLoadedEntity(EkLoadedScene* scene, int reference) override;
    EkSrtNode* Duplicate(EkSrtNode* newParent, bool recurse, const char* suffix) override;
    bool IsNull() override { return true; }
    EkBlueprint* GetBlueprint() override { return blueprint; }

    // 0 for a template; otherwise moves the null into r (null: out of any
    // room) and returns 1.
    int AttachToRoom(EkRoom* r);
    // The move idiom: a new null takes over every member of this one and is
    // attached to r; this one is left empty. A template is cloned instead.
    EkNull* AddToRoom(EkRoom* r);
    // A new null in r placed at this null's world transform.
    EkNull* Clone(EkRoom* r);
    int GetLimbIndex() const { return limb; }
    // Null when the null is in a room.
    EkBlueprint* MakeBlueprint(EkWorld* w);
    // Replaces the user bytes with a copy of n bytes of data.
    void SetUserData(const void* data, int n);

    void SetControlPointData(EkSrtNode* t, EkCoord3d p, EkSrtNode* pNode);
    // Measures the chain (this null, its parent and grandparent); false when
    // there is none or it is straight.
    bool PrepIKControlPoint();
    // Bends the chain so that this null reaches the target, the joint on the
    // pole side, by writing the localRot of the parent and grandparent (so
    // they must be in matrix rotation mode). Out-of-reach and degenerate
    // targets are clamped; the result is always finite.
    void AlignToControlPoint();

protected:
    void ResetMembers();
    void DetachFromRoom();

private:
    // The limb number and the two-bone chain; not the user bytes.
    void CopyIKFrom(const EkNull& other);
};
