#pragma once
#include "ek/scene/file/EkLoadableEntity.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"

class EkBlueprint;
class EkCamera;
class EkMaterial;
class EkRoom;
class EkWorld;
class GtTexture;
class PhOBB;
struct EkCoord3d;

// A box-shaped fog volume of a room, with an optional fog sprite drawn
// through a "Fog" world material. Each frame a camera that draws the room
// marks the first fog of the room's list visible and prepares its box in
// camera space (`box`); the marks go at the end of the frame.
class EkFog : public EkNamedSrtNode, public EkLoadableEntity {
public:
    EkCamera* visibleFor;
    EkFog* nextVisible;
    EkFog* prevVisible;
    EkBlueprint* blueprint; // owned
    EkFog* next;
    EkFog* prev;
    GtTexture* fogSprite;
    EkMaterial* material;   // "Fog" world material while in a room; owned
    float fogValues[3];
    EkCoord3d halfSize;     // half extents along the node's axes
    bool fogSwitch;
    bool visible;
    PhOBB* box;             // camera space, made by MakeVisible; owned

    EkFog();
    ~EkFog() override;

    // 0 for a fog with a blueprint; else joins the front of r's fog list.
    int AttachToRoom(EkRoom* r);
    // With a blueprint an instance (Clone); otherwise the move idiom.
    EkFog* AddToRoom(EkRoom* r);
    EkFog* Clone(EkRoom* r);
    void SetFogSprite(GtTexture* t);
    // Only for a fog in no room.
    EkBlueprint* MakeBlueprint(EkWorld* w);

    void SetRoom(EkRoom* r, bool recurse) override;
    void Hide(bool recurse) override;
    void Unhide(bool recurse) override;
    EkBlueprint* GetBlueprint() override { return blueprint; }

protected:
    friend class EkCamera;

    void ResetMembers();
    void DetachFromRoom();
    // Marks the fog visible for the camera (once per frame) and fills the
    // box in camera space.
    void MakeVisible(EkCamera* camera);
    void UnMakeVisible();
    // The box query (ek/collision holds its code): made on first use with
    // unit axes x, y, z, half sizes and centre; DeleteBox drops it.
    void SetBox(const EkCoord3d& centre, const EkCoord3d& x, const EkCoord3d& y, const EkCoord3d& z,
                const EkCoord3d& halfSizes);
    void DeleteBox();

private:
    void CreateMaterial();
    // Sprite, fog values, size, switch and visibility.
    void CopyValuesFrom(const EkFog& o);
};
