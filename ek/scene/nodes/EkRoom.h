#pragma once
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/file/EkLoadableEntity.h"
#include "ek/scene/nodes/EkName.h"
#include "ek/scene/nodes/EkObjectContainer.h"

class EkBspTree;
class EkCamera;
class EkCustomObject;
class EkRenderList;
class EkScreenClip;
class EkSprite;
class EkFog;
class EkLoadedScene;
class GtTextureGroup;
class EkLight;
class EkObject;
class EkProjector;
class EkWorld;
struct EkCoord3d;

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
    // The normal objects / the portal objects: NULL gives the first.
    EkObject* GetNextObject(EkObject* prev);
    EkObject* GetNextPortal(EkObject* prev);
    EkLight* GetNextLight(EkLight* prev);
    // The room created before this one (the next in the world's list).
    EkRoom* GetPrevRoom() { return nextRoom; }
    EkRoom* GetNextRoom() { return nextRoom; }
    EkWorld* GetWorld() { return world; }
    int GetRoomId() const { return roomId; }
    EkBspTree* GetStaticBsp() { return staticBsp; }
    EkBspTree* GetPortalBsp() { return portalBsp; }

    // The room the segment from `from` (in this room) to `to` ends in after
    // the open portals it passes; NULL when that is this room. The float is
    // not used.
    EkRoom* TracePortals(const EkCoord3d& from, const EkCoord3d& to, float unused);
    // A point less than `radius` behind a portal's opening (on its local
    // negative z side) is pushed back to exactly `radius` behind it.
    void ClearPosFromPortals(EkCoord3d& p, float radius);
    // Turns the room's dynamic objects into static geometry and rebuilds
    // the static BSP.
    void Freeze();

    // The static BSP from the static, solid normal and portal objects.
    void CreateStaticBsp();
    // The portal BSP from the static, solid plain portals (no mirrors).
    void CreatePortalBsp();
    // A dynamic BSP for every solid, non-static normal object.
    void CreateDynamicBsp();
    void RemoveStaticBsp();

    // Prints the room's name, then lists the corners of the baked paints
    // of its static normal objects in w (for EkWorld::SmoothAll).
    void ListVertices(EkWorld* w);

    // Scene files. LoadScene picks the reader by the extension ("ekf",
    // "l3d", any case); NULL for another extension or a file that cannot
    // be opened or is damaged (a damaged file leaves nothing behind). The
    // texture group, which may be NULL, must outlive the scene.
    EkLoadedScene* LoadScene(const char* path, GtTextureGroup* group, int flags, void (*progress)(int, char*));
    EkLoadedScene* LoadSceneEkf(const char* path, GtTextureGroup* group, int flags, void (*progress)(int, char*));
    EkLoadedScene* LoadSceneL3d(const char* path, GtTextureGroup* group, int flags);
    // Writes this room, or the whole world when called on the world's own
    // room; 1 on success, 0 when the file could not be written (an existing
    // file is then left as it was). The integer is not used.
    int SaveSceneEkf(const char* path, int unused);

protected:
    friend class EkWorld;
    friend class EkCamera;
    friend class EkRenderList;
    friend class EkSceneLoad;

    EkRoom();
    virtual ~EkRoom();
    void ResetMembers();
    // Deletes the fogs, lights and projectors, then the BSPs.
    void DeleteMembers();
    void RemovePortalBsp();

    // Room pass helpers (the camera's RenderRoom).
    // Frees the per-pass records of the room's objects and prepares its
    // lights' factors and its projectors for a new pass.
    void InitializeForRendering();
    // Visibility of the objects of a list from `first` on; in-view objects
    // join the list's ordinary, backdrop or portal slot.
    void AddVisibleObjectsToRenderList(EkCamera* camera, EkRenderList& list, EkObject* first);
    // The object steps of the walk for one object; false when the walk
    // ends there (a portal object in view).
    bool AddVisibleObject(EkCamera* camera, EkRenderList& list, EkObject* o);
    // Lens effects of the visible flaring lights.
    void AddVisibleLights(EkCamera* camera, EkScreenClip* clip);
    void AddVisibleCusObjectsToRenderList(EkCamera* camera, EkRenderList& list, EkCustomObject* first);
    void AddVisibleSpritesToRenderList(EkCamera* camera, EkRenderList& list, EkSprite* first);
};
