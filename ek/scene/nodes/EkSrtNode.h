#pragma once
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkQuaternion.h"
#include "ek/scene/math/EkSRT.h"
#include "ek/scene/mesh/EkVampireMode.h"

#include <cstdint>
#include <memory>
#include <vector>

class EkAnim;
class EkLoadedScene;
class EkNull;
class EkRoom;
struct EkAnimFrame;

// Base of every placed scene thing: hierarchy links, a local transform (as a
// matrix, Euler angles or a quaternion) and a lazily recomputed world
// transform.
//
// Change tracking: `stamp` is the hash of `world` (0 = changed, recompute).
// Hashes can collide, so every node also carries a `generation`, a value no
// other world transform ever had: it is renewed whenever a recomputation
// (or CalcHashValue) yields a world with different bits. A cache is trusted
// only when both the stamp and the generation it saw are unchanged.
//
// Writers change localPos, localRot, axisRot, quat, nodeScale or
// rotationMode and then call NotifyChange; readers call GetWorldRelation
// before they read `world`.
//
// `worldKnown` spares readers the walk up the hierarchy: it is set once
// GetWorldRelation has found this node and every ancestor current, and
// cleared for the whole subtree by any change above or at the node
// (NotifyChange, a new parent, a world written and rehashed, a placement
// put back, the tracking reset). A node whose world is unknown has a
// subtree whose worlds are unknown too, so clearing stops at the first
// node already cleared. The stamps and generations are written only
// through the node, so no writer can leave the subtree's mark behind.
class EkSrtNode {
public:
    enum { ROT_MATRIX = 0, ROT_AXIS = 1, ROT_QUAT = 2 };

    EkSrtNode* parent;
    EkSrtNode* firstChild;
    EkSrtNode* nextSibling;
    EkSrtNode* prevSibling;

private:
    // The nodes of this subtree (this one included) that switch a collision
    // tree of their own (EkObject), counted on every link and unlink.
    int bspSwitches = 0;
    bool bspSwitchSelf = false;
    // Switching a whole subtree reads the list of those below this node
    // instead of walking it: a vehicle switches its model's trees around
    // each of its tests, hundreds of times a frame, and the walk read each
    // of its twenty-odd limb and mount nodes (none an object) to pass it
    // over, a cache miss a node. Made at the first switch, made again at the
    // first switch after the count changes (a switching node linked or
    // unlinked below). Kept beside the links, in the record's first line.
    bool bspSwitchListStale = true;
    std::unique_ptr<std::vector<EkSrtNode*>> bspSwitchList;

public:
    EkSRT relation;
    EkSRT world;
    int rotationMode;
    EkCoord3d localPos;
    EkMatrixRot localRot;
    float nodeScale;
    EkAxisRot axisRot;
    EkQuaternion quat;
    bool noDescend;
    EkRoom* room;

    // What a pass that moves a node for a while (a camera reflected in a
    // mirror) saves and puts back: the world, the relation and the change
    // tracking of both.
    struct Placement {
        EkSRT world;
        EkSRT relation;
        int stamp = 0;
        int relationStamp = 0;
        uint64_t generation = 0;
        uint64_t relationGeneration = 0;
        uint64_t relationSelfGeneration = 0;
    };

    EkSrtNode();
    virtual ~EkSrtNode();
    EkSrtNode(const EkSrtNode&) = delete;
    EkSrtNode& operator=(const EkSrtNode&) = delete;

    virtual void SetRoom(EkRoom* r, bool recurse);
    virtual bool ApplyAnim(int thread1, int thread2, float blend, float t1, float t2, bool recurse);
    virtual bool ApplyAnim(int thread1, int thread2, float blend, float t, bool recurse);
    virtual bool ApplyAnim(int thread, float t, bool recurse);
    virtual EkAnim* GetAnim();
    virtual EkNull* GetLimb(int n);
    virtual void Hide(bool recurse);
    virtual void Unhide(bool recurse);
    virtual void CreateDynamicBsp(bool recurse);
    virtual void EnableDynamicBsp(bool recurse);
    virtual void DisableDynamicBsp(bool recurse);
    virtual void CreateLoadedEntity(EkLoadedScene* scene, int reference);
    virtual EkSrtNode* Duplicate(EkSrtNode* newParent, bool recurse, const char* suffix);
    virtual void CalcBox(EkCoord3d& halfSize, EkCoord3d& centre, bool recurse);
    virtual void CalcBox(EkCoord3d& max, EkCoord3d& min, bool recurse, bool first);
    virtual bool IsObject();
    virtual bool IsNull();
    virtual bool IsLight();
    virtual void SetVampireMode(EK_VAMPIREMODE mode, bool recurse);
    virtual void SetObjectID(unsigned int id, bool recurse);
    virtual void SetXRay(EkColorFltA& colour, bool recurse);
    virtual void SetColor(EkColorFltA& colour, bool recurse);

    // Deletes the subtree, leaves first.
    void DeleteHierarchy();
    void NotifyChange();
    // Brings `world` up to date; true when it was recomputed.
    bool GetWorldRelation();
    // Brings `relation` up to date as this node's transform in the frame of
    // other; true when it was recomputed.
    bool GetNodeRelation(EkSrtNode* other);
    // True when GetNodeRelation(other) would change nothing: both worlds
    // are known and `relation` was made from them. Inline, for the checks
    // made per vertex and light.
    bool RelationCurrent(const EkSrtNode* other) const
    {
        return worldKnown && stamp != 0 && generation != 0 && other->worldKnown && other->stamp != 0 &&
               other->generation != 0 && relationStamp == other->stamp && relationGeneration != 0 &&
               relationGeneration == other->generation && relationSelfGeneration == generation;
    }
    // stamp := the hash of `world`, with a new generation. Call it after
    // writing `world` directly.
    void CalcHashValue();
    // Marks `relation`, written directly, as this node's relation to other.
    void ValidateRelation(EkSrtNode* other);
    // `relation`, written directly, is made anew by the next GetNodeRelation.
    void ForgetRelation();
    Placement SavePlacement() const;
    // The world, relation and tracking saved before; the nodes below look
    // at their worlds again.
    void RestorePlacement(const Placement& p);

    // The hash of `world` (0 = to be recomputed) and its generation.
    int Stamp() const { return stamp; }
    uint64_t Generation() const { return generation; }
    // Whether GetWorldRelation found this node and its ancestors current
    // and nothing at or above it has changed since.
    bool WorldKnown() const { return worldKnown; }

    void SetMatrixRotation();
    void SetAxisRotation();
    void SetQuatRotation();
    void GetRotation(EkMatrixRot& out) const;
    void FromFrame(const EkAnimFrame& frame);
    // Re-parents keeping the world transform.
    void SetParent(EkSrtNode* p);
    EkRoom* GetRoom() const { return room; }
    // The room the world position lies in, traced from the top of the
    // hierarchy through the portals between each parent and its child.
    EkRoom* TraceRoomFromRoot();

    static int HashOf(const EkSRT& srt);

protected:
    virtual void NewParent(EkSrtNode* p);
    // This node's world was forgotten or rewritten: whatever copied it must
    // copy it again.
    virtual void WorldChanged() {}

    // A node reused after the move idiom starts over: no stamps, no
    // generations, nothing known; the nodes below (if any) look again.
    void ResetTracking();

    void LinkAsChildOf(EkSrtNode* p);
    void UnlinkFromParent();
    // This node switches a collision tree of its own (EkObject): counted
    // from its constructor to its destructor in it and every node above.
    void CountAsBspSwitch(bool counted);
    void UnlinkFromChildren();
    void UnlinkFromHierarchy();

    // Copies and the move idiom: the local transform (rotation mode,
    // position, matrix, scale, axis rotation, quaternion), noDescend and the
    // last relation and world.
    void CopyTransformTo(EkSrtNode& to) const;
    // The move idiom: `to`, new and unlinked, takes this node's place in the
    // hierarchy, under its parent and with its children; this one is left
    // out of it.
    void HandOverPlace(EkSrtNode& to);
    // Duplicate's end: the copy goes below newParent (if any) at this node's
    // local placement, and with recurse this node's children are duplicated
    // below the copy.
    void PlaceDuplicate(EkSrtNode* copy, EkSrtNode* newParent, bool recurse, const char* suffix);

private:
    // Adds delta to the switch count of this node and of every node above.
    void AddBspSwitches(int delta);
    // The switching nodes below this one, made again when stale.
    const std::vector<EkSrtNode*>& BspSwitchesBelow();
    void GatherBspSwitches(std::vector<EkSrtNode*>& out) const;

    // This node's world and those below it are looked at again.
    void ForgetWorld();
    // The children's worlds (and theirs) are looked at again by their next
    // GetWorldRelation.
    void ForgetWorldBelow();

    int relationStamp;
    int parentStamp;
    int stamp;
    bool worldKnown;
    // Exactness of the change tracking (see above); 0 = none.
    uint64_t generation;
    uint64_t parentGeneration;
    uint64_t relationGeneration;     // the other node's, when `relation` was made
    uint64_t relationSelfGeneration; // this node's, when `relation` was made

    static uint64_t lastGeneration;
};
