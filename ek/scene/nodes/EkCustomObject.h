#pragma once
#include "ek/scene/nodes/EkSortObject.h"
#include "ek/scene/nodes/EkSrtNode.h"

class EkCamera;
class EkScreenClip;

// A room node whose drawing a subclass supplies. Each frame the room pass
// asks every visible custom object with Prepare whether it wants to be
// depth-sorted; PostSort then draws it in depth order.
class EkCustomObject : public EkSrtNode, public EkSortObject {
public:
    EkCustomObject* nextCustom;
    EkCustomObject* prevCustom;
    bool visible;

    EkCustomObject();
    ~EkCustomObject() override;

    // Leaves any room, then joins the front of r's custom-object list.
    void AddToRoom(EkRoom* r);
    void DetachFromRoom();

    // Non-zero puts the object into the pass's depth-sorted list.
    virtual int Prepare(EkCamera* camera, EkScreenClip* clip) = 0;
};
