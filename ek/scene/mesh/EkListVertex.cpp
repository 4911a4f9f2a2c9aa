/*
 * Keeps a vertex on one of its world's two lists, general or temporary, and moves it between them.
 * Without a world just the inTemp flag changes.
 */
#include "ek/scene/mesh/EkListVertex.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/nodes/EkWorld.h"

EkListVertex::EkListVertex(EkWorld* w)
    : x(0.0f), y(0.0f), z(0.0f), next(nullptr), prev(nullptr), world(w), floatColor(nullptr), byteColor(nullptr),
      inTemp(false)
{
    if (w)
        EkListPushFront(w->vertexList, this, &EkListVertex::next, &EkListVertex::prev);
}

EkListVertex::~EkListVertex()
{
    Unlink();
}

void EkListVertex::Unlink()
{
    if (!world)
        return;
    EkListRemove(inTemp ? world->tempVertexList : world->vertexList, this, &EkListVertex::next,
                 &EkListVertex::prev);
}

void EkListVertex::LinktoGeneral()
{
    Unlink();
    inTemp = false;
    if (world)
        EkListPushFront(world->vertexList, this, &EkListVertex::next, &EkListVertex::prev);
}

void EkListVertex::LinktoTemp()
{
    // inTemp must still name the list the vertex is on while Unlink runs, so it is changed
    // afterwards.
    Unlink();
    inTemp = true;
    if (world)
        EkListPushFront(world->tempVertexList, this, &EkListVertex::next, &EkListVertex::prev);
}
