/*
 * Ties a mesh triangle to the object that shows it. The getters ask the owner on each call, and
 * until one is set they answer normal mesh, no portal, no room and not visible.
 */
#include "ek/scene/mesh/EkObjPolygon.h"

#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkTexLayer.h"

EkObjPolygon::EkObjPolygon(EkPolygon* poly)
    : owner(nullptr), meshPoly(poly), light(nullptr), layers(nullptr), highlight(false),
      highlightColor(0.0f, 0.0f, 0.0f, 0.0f)
{
}

EkObjPolygon::~EkObjPolygon()
{
    delete light;
    light = nullptr;
    // Ends only because AttemptDelete takes the head off this list each time.
    while (layers)
        layers->AttemptDelete(); // unlinks it from this polygon
}

EK_MESHTYPE EkObjPolygon::GetMeshType()
{
    return owner && owner->GetMesh() ? owner->GetMesh()->GetType() : EK_MESH_NORMAL;
}

EK_PORTALTYPE EkObjPolygon::GetPortalType()
{
    return owner ? owner->GetPortalType() : EK_PORTAL_NONE;
}

EkRoom* EkObjPolygon::GetPortalRoom()
{
    return owner ? owner->GetPortalRoom() : nullptr;
}

bool EkObjPolygon::GetObjectVisible()
{
    return owner ? owner->visible : false;
}
