#pragma once
#include "ek/scene/nodes/EkRoom.h"

class EkBlueprint;
class EkLensFlare;
class EkListVertex;
class EkLoadedScene;
class EkMaterial;
class EkObject;
class EkRoot;
class EkSpriteTemplate;

// A world is itself a room (id 0) for world-global nodes, and owns the other
// rooms, the blueprints, materials, lens flares, sprite templates and
// loaded-scene indexes.
class EkWorld : public EkRoom {
public:
    EkWorld* nextWorld;
    EkWorld* prevWorld;
    EkRoot* root;
    EkRoom* rooms;
    EkBlueprint* blueprints;
    EkMaterial* materials;
    EkLensFlare* lensFlares;
    EkSpriteTemplate* spriteTemplates;
    int nextRoomId;
    EkListVertex* vertexList;
    EkListVertex* tempVertexList;
    EkLoadedScene* loadedScenes;

    explicit EkWorld(EkRoot* r);
    ~EkWorld() override;

    EkRoom* CreateRoom();
    EkRoom* GetFirstRoom() { return rooms; }
    EkBlueprint* GetNextBlueprint(EkBlueprint* prev);
    EkMaterial* GetNextMaterial(EkMaterial* prev);
    // Null for a void name; the world's own room when name and prefix
    // match; otherwise the first room whose name matches, ignoring case.
    EkRoom* GetRoomByName(const EkName& n);
    EkRoom* GetRoomById(int id);
    // The nulls of the world's own room, then of each room in list order.
    EkNull* GetNextGlobalNull(EkNull* prev);
    // The first null, own room first, whose name matches ignoring case and,
    // when prefix is given, whose prefix matches.
    EkNull* GetNullByName(const char* name, const char* prefix);
    // The same over the normal objects and over the portal objects.
    EkObject* GetNextGlobalObject(EkObject* prev);
    EkObject* GetNextGlobalPortal(EkObject* prev);
    EkObject* GetObjectByName(const char* name, const char* prefix);
    // The same over the lights of the rooms of the list; the world's own
    // lights are not searched.
    EkLight* GetLightByName(const char* name, const char* prefix);

    // Bakes every light into the static objects it reaches (shadow rays
    // when the flag is set), after dropping the old lit paints.
    void VertexPaint(bool shadows);
    // Gives corners of baked paints that meet (closer than 0.01) the mean
    // of their colours.
    void SmoothAll();

    // The room operation on the world's own room, then on each room.
    void CreateAllStaticBsp();
    void CreateAllPortalBsp();
    void CreateAllDynamicBsp();
    void RemoveAllStaticBsp();
    void FreezeAll();
};
