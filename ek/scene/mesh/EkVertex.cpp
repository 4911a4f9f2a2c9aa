/*
 * Manages the optional normal and colour buffers of a build vertex, allocated at the first set and
 * reused by later ones, and frees the list behind it.
 */
#include "ek/scene/mesh/EkVertex.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMesh.h"

EkVertex::~EkVertex()
{
    delete normal;
    delete color;
    // The rest of the list, without recursion (meshes hold thousands).
    EkDeleteChain(next);
}

void EkVertex::SetNormal(const EkCoord3d& n)
{
    if (!normal)
        normal = new EkCoord3d;
    *normal = n;
}

void EkVertex::SetColor(const EkColorFlt& c)
{
    if (!color)
        color = new EkColorFlt;
    *color = c;
}

int EkVertex::AddToMesh(EkMesh& mesh)
{
    return mesh.AddVertex(*this);
}
