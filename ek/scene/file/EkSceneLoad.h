#pragma once
#include "ek/scene/math/EkColorFlt.h"

#include <vector>

class EkBspTree;
class EkLensFlare;
class EkLoadedScene;
class EkRoom;
class EkWorld;

// One scene load under way: the loaded-scene index it fills and what it has
// changed in the world besides, so that a damaged file can be taken out of
// the world again whole. Until Keep is called, destruction discards
// everything the load added: the placed nodes, templates, materials, lens
// flares and BSP trees, the rooms it created, and the fog and name it
// changed.
class EkSceneLoad {
public:
    EkSceneLoad(EkRoom* target, const char* path);
    ~EkSceneLoad();
    EkSceneLoad(const EkSceneLoad&) = delete;
    EkSceneLoad& operator=(const EkSceneLoad&) = delete;

    EkLoadedScene* Scene() const { return scene; }
    EkRoom* Target() const { return target; }
    EkWorld* World() const { return world; }

    // A new room of the world, taken out again on discard.
    EkRoom* CreateRoom();
    // Call before the file changes a room's fog or BSP chains.
    void TouchRoom(EkRoom* room);
    // Call before the file renames the world.
    void TouchWorldName();
    // The load succeeded: the caller takes the index.
    EkLoadedScene* Keep();

private:
    struct Touched {
        EkRoom* room;
        EkBspTree* staticBsp;
        EkBspTree* portalBsp;
        bool fogOn;
        float fogStart;
        float fogEnd;
        EkColorFlt fogColor;
    };

    void Discard();
    static void DropFront(EkBspTree*& chain, EkBspTree* oldHead);

    EkRoom* target;
    EkWorld* world;
    EkLoadedScene* scene;
    EkLensFlare* firstFlare; // the world's newest flare before the load
    std::vector<EkRoom*> createdRooms;
    std::vector<Touched> touched;
    bool nameSaved;
    char* oldName;
    char* oldPrefix;
};
