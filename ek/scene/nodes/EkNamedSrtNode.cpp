/*
 * Gives scene nodes a name and plays an animation into their local transform. Each ApplyAnim
 * writes this node's own pose first, then calls the base version with the same arguments and joins
 * the two results. An animation may be shared between nodes, but only the one with ownsAnim set
 * deletes it; the move passes that duty on, while a placement copy merely borrows.
 */
#include "ek/scene/nodes/EkNamedSrtNode.h"

#include "ek/scene/anim/EkAnim.h"
#include "ek/scene/anim/EkAnimFrame.h"

namespace {
EkNamedSrtNode* Search(EkSrtNode* node, const char* text, bool exact)
{
    // A node of another type has no name to test, but its children are still searched.
    if (EkNamedSrtNode* named = dynamic_cast<EkNamedSrtNode*>(node))
        if (named->name.CmpName(text, exact))
            return named;
    for (EkSrtNode* c = node->firstChild; c; c = c->nextSibling)
        if (EkNamedSrtNode* found = Search(c, text, exact))
            return found;
    return nullptr;
}

void FreeNames(EkSrtNode* node)
{
    if (EkNamedSrtNode* named = dynamic_cast<EkNamedSrtNode*>(node))
        named->name.Free();
    for (EkSrtNode* c = node->firstChild; c; c = c->nextSibling)
        FreeNames(c);
}
} // namespace

EkNamedSrtNode::EkNamedSrtNode() : ownsAnim(false), anim(nullptr) {}

EkNamedSrtNode::~EkNamedSrtNode()
{
    if (ownsAnim)
        delete anim;
    anim = nullptr;
    name.Free();
}

void EkNamedSrtNode::MoveNodeTo(EkNamedSrtNode& to)
{
    CopyTransformTo(to);
    // The raw pointers change hands, so `to` must have no texts of its own, which would leak. This
    // node then uses Clear, not Free, because the texts now belong to `to`.
    to.name.name = name.name;
    to.name.prefix = name.prefix;
    name.Clear();
    to.anim = anim;
    to.ownsAnim = ownsAnim;
    anim = nullptr;
    ownsAnim = false;
}

void EkNamedSrtNode::CopyPlacementTo(EkNamedSrtNode& to)
{
    // Brings world up to date before it is read as the new local placement.
    GetWorldRelation();
    to.localRot = world;
    to.localPos = world.pos;
    to.rotationMode = rotationMode;
    to.axisRot = axisRot;
    to.quat = quat;
    to.nodeScale = nodeScale;
    to.name = name;
    to.anim = anim;
    // The copy must not sample the animation once its owner has been destroyed.
    to.ownsAnim = false;
    to.NotifyChange();
}

void EkNamedSrtNode::CopyNameTo(EkNamedSrtNode& to, const char* suffix) const
{
    if (name.name && suffix)
        to.name.SetName(EkName::WithSuffix(name.name, suffix).c_str());
    else
        to.name.SetName(name.name);
    to.name.SetPrefix(name.prefix);
}

bool EkNamedSrtNode::HasAnim() const
{
    // An animation without threads has nothing to sample.
    return anim && anim->GetNbThreads() > 0;
}

bool EkNamedSrtNode::PlayBlend(int thread1, int thread2, float blend, float t1, float t2)
{
    // A node with nothing to play counts as finished, so it does not hold back the combined
    // result.
    if (!HasAnim())
        return true;
    bool past1 = false, past2 = false;
    EkAnimFrame frame = anim->GetByTime(thread1, t1, past1);
    EkAnimFrame other = anim->GetByTime(thread2, t2, past2);
    frame.Mix(other, blend);
    FromFrame(frame);
    NotifyChange();
    // With the first thread past its end and the second still running, the result is false.
    return past1 && past2;
}

bool EkNamedSrtNode::ApplyAnim(int thread1, int thread2, float blend, float t1, float t2, bool recurse)
{
    bool result = PlayBlend(thread1, thread2, blend, t1, t2);
    // The base call stands left of &&, so it runs even when this node has not finished.
    return EkSrtNode::ApplyAnim(thread1, thread2, blend, t1, t2, recurse) && result;
}

bool EkNamedSrtNode::ApplyAnim(int thread1, int thread2, float blend, float t, bool recurse)
{
    bool result = PlayBlend(thread1, thread2, blend, t, t);
    return EkSrtNode::ApplyAnim(thread1, thread2, blend, t, recurse) && result;
}

bool EkNamedSrtNode::ApplyAnim(int thread, float t, bool recurse)
{
    bool result = true;
    if (HasAnim()) {
        bool past = false;
        EkAnimFrame frame = anim->GetByTime(thread, t, past);
        result = past;
        FromFrame(frame);
        NotifyChange();
    }
    return EkSrtNode::ApplyAnim(thread, t, recurse) && result;
}

EkAnim* EkNamedSrtNode::GetAnim()
{
    return anim;
}

EkBlueprint* EkNamedSrtNode::GetBlueprint()
{
    return nullptr;
}

EkNamedSrtNode* EkNamedSrtNode::GetByName(const char* text, bool exact)
{
    return Search(this, text, exact);
}

void EkNamedSrtNode::ClearNames()
{
    // Freed names are NULL, which CmpName rejects, so GetByName finds none of these nodes
    // afterwards.
    FreeNames(this);
}
