#pragma once
#include "ek/scene/nodes/EkDynamicSpheres.h"

class EkCustomObject;
class EkNull;
class EkObject;
class EkSprite;
class EkSpriteLine;

// The node lists of a room, all head-inserted and owned by the room.
class EkObjectContainer {
public:
    // The objects with a dynamic BSP (also in one of the three object
    // lists), newest first, with their spheres for the queries' first test.
    EkDynamicSpheres dynamicSpheres;
    EkObject* objects;
    EkObject* backdrops;
    EkObject* portals;
    EkSprite* sprites;
    EkCustomObject* customObjects;
    EkNull* nulls;
    EkSpriteLine* spriteLines;

    EkObjectContainer();
    ~EkObjectContainer();
    EkObjectContainer(const EkObjectContainer&) = delete;
    EkObjectContainer& operator=(const EkObjectContainer&) = delete;

protected:
    // Deletes the members of the lists; the room calls it while it is still
    // whole, since the members unlink themselves through it.
    void DeleteNodes();
};
