#pragma once
#include "ek/scene/EkColorFlt.h"
#include "ek/scene/EkLoadableEntity.h"
#include "ek/scene/EkName.h"
#include "ek/scene/EkObjectContainer.h"

class EkBspTree;
class EkFog;
class EkLight;
class EkProjector;
class EkWorld;

// A room of a world: the nodes placed in it (the container lists), its
// lights, fogs and projectors, its fog settings, a darkness flag and its BSP
// trees. Rooms are made by EkWorld::CreateRoom and deleted with the world.
class EkRoom : public EkObjectContainer, public EkLoadableEntity {
public:
    EkRoom* nextRoom;
    EkRoom* prevRoom;
    EkWorld* world;
    EkLight* lights;
    EkFog* fogs;
    EkProjector* projectors;
    EkRoom* passNext; // the camera's room pass only
    EkBspTree* staticBsp;
    EkBspTree* portalBsp;
    int roomId;
    bool dark;
    bool fogOn;
    EkColorFlt fogColor;
    float fogStart;
    float fogEnd;
    EkName name;

    explicit EkRoom(EkWorld* w);

    void GetFog(bool& on, float& start, float& end, EkColorFlt& colour) const;
    void SetFog(bool on, float start, float end, const EkColorFlt& colour);
    bool IsDark() const { return dark; }
    void SetDarkness(bool d) { dark = d; }
    EkNull* GetNextNull(EkNull* prev);
    // The room created before this one (the next in the world's list).
    EkRoom* GetPrevRoom() { return nextRoom; }
    EkRoom* GetNextRoom() { return nextRoom; }
    EkWorld* GetWorld() { return world; }
    int GetRoomId() const { return roomId; }
    EkBspTree* GetStaticBsp() { return staticBsp; }
    EkBspTree* GetPortalBsp() { return portalBsp; }

protected:
    friend class EkWorld;

    EkRoom();
    virtual ~EkRoom();
    void ResetMembers();
};
