#pragma once
#include "ek/scene/nodes/EkName.h"
#include "ek/scene/nodes/EkSrtNode.h"

class EkAnim;
class EkBlueprint;

// A scene node with a name, a keyframe animation and a blueprint link.
class EkNamedSrtNode : public EkSrtNode {
public:
    EkName name;
    bool ownsAnim;
    EkAnim* anim;

    EkNamedSrtNode();
    ~EkNamedSrtNode() override;

    bool ApplyAnim(int thread1, int thread2, float blend, float t1, float t2, bool recurse) override;
    bool ApplyAnim(int thread1, int thread2, float blend, float t, bool recurse) override;
    bool ApplyAnim(int thread, float t, bool recurse) override;
    EkAnim* GetAnim() override;
    virtual EkBlueprint* GetBlueprint();

    // Depth first, this node first: the first whose name passes
    // EkName::CmpName(text, exact).
    EkNamedSrtNode* GetByName(const char* text, bool exact);
    // Frees the names of this node and of all its descendants.
    void ClearNames();

protected:
    // The move idiom: `to`, new, takes this node's transform, name and
    // animation (with its ownership); this one keeps neither name nor
    // animation.
    void MoveNodeTo(EkNamedSrtNode& to);
    // Clone's start: `to`, a fresh node, gets this node's world placement as
    // its local one, its rotation values, a copy of its name and its
    // animation (not owned).
    void CopyPlacementTo(EkNamedSrtNode& to);
    // A duplicate's name: this one's with the suffix (if any) after it, and
    // the same prefix.
    void CopyNameTo(EkNamedSrtNode& to, const char* suffix) const;

private:
    bool HasAnim() const;
    // Samples two threads blended into the local transform; true when both
    // have run past their end.
    bool PlayBlend(int thread1, int thread2, float blend, float t1, float t2);
};
