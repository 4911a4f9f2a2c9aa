/*
 * Builds, moves and copies shared triangle geometry. AddVertex and AddPolygon append records to
 * linked lists while buildState holds; SetBuildState(false) indexes those lists in pointer arrays,
 * which GetVertex and GetPolygon then read, and recalculates the normals. The lists go on owning
 * the records, so the arrays are only a second view of them. Vertices bound to a limb are stored
 * in that limb's space, and MeshSpace converts them for the normals, CalcSphere and GetMeshPos.
 * AddToWorld transfers the members to a new mesh and empties this one, while Clone builds a
 * separate mesh through the same Add calls.
 */
#include "ek/scene/mesh/EkMesh.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/anim/EkLimbTable.h"
#include "ek/scene/file/EkLoadedEntity.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"

#include <cmath>

namespace {
constexpr float kRangeMin = 1.17549435e-38f;
constexpr float kRangeMax = 3.40282347e+38f;

// Normalised unless its squared length is exactly 1; a zero vector stays.
void NormalizeIfNeeded(EkCoord3d& v)
{
    float sq = v.LengthSq();
    if (sq != 1.0f && sq > 0.0f)
        v.Normalize();
}

// Lighting mode 1 needs gouraud as well, but an environment map qualifies in any lighting mode:
// mode 2 with no envMap gives false, mode 0 with envMap gives true.
bool QualifiesForNormals(const EkMaterial* m)
{
    // A polygon whose material did not resolve cannot qualify.
    return m && ((m->lightingMode == 1 && m->gouraud) || m->envMap);
}

EkPolyPaint* CopyPaint(EkPolyPaint* p)
{
    if (!p)
        return nullptr;
    // The type number alone selects the cast, so a new paint class needs its own case here;
    // without one a cloned polygon has no paint.
    switch (p->GetPaintType()) {
    case 1:
        return new EkPolyPaintFlat(static_cast<EkPolyPaintFlat*>(p)->color);
    case 3: {
        EkPolyPaintTri* t = static_cast<EkPolyPaintTri*>(p);
        return new EkPolyPaintTri(t->color[0], t->color[1], t->color[2]);
    }
    case 4: {
        EkPolyPaintTriF* t = static_cast<EkPolyPaintTriF*>(p);
        return new EkPolyPaintTriF(t->color[0], t->color[1], t->color[2]);
    }
    default:
        return nullptr;
    }
}
} // namespace

EkMesh::EkMesh()
{
    ResetMembers();
    SetMatrixRotation();
}

EkMesh::~EkMesh()
{
    DestroyMembers();
}

void EkMesh::ResetMembers()
{
    instances = nullptr;
    buildState = true;
    backdrop = false;
    portal = false;
    vertexCount = 0;
    nextVertexIndex = 0;
    radius = 0.0f;
    polygonCount = 0;
    polygonList = nullptr;
    vertexList = nullptr;
    polygonTail = nullptr;
    polygonArray = nullptr;
    vertexTail = nullptr;
    vertexArray = nullptr;
    blueprint = nullptr;
    vampireMode = EK_VAMPIRE_ALWAYS;
    dynamicBsp = nullptr;
    limbs = nullptr;
    limbCount = 0;
    rangeEnabled = false;
    rangeMin = kRangeMin;
    rangeMax = kRangeMax;
    visible = true;
    name.Clear();
}

void EkMesh::DestroyMembers()
{
    // The objects survive without geometry.
    while (instances)
        instances->DetachFromMesh();
    // The arrays hold only pointers; the records themselves are freed through the two list heads.
    delete[] polygonArray;
    delete[] vertexArray;
    delete polygonList;
    delete vertexList;
    if (blueprint) {
        EkBlueprint* b = blueprint;
        blueprint = nullptr;
        delete b;
    }
    delete[] limbs;
    DeleteDynamicBsp();
    name.Free();
    ResetMembers();
}

int EkMesh::AddVertex(EkVertex& v)
{
    if (!buildState)
        return -1;
    EkVertex* copy = new EkVertex(v.x, v.y, v.z);
    copy->limb = v.limb;
    copy->normal = v.normal;
    copy->color = v.color;
    // The copy holds both buffers from here on, so v must let go of them to leave each with one
    // owner.
    v.normal = nullptr;
    v.color = nullptr;
    if (vertexTail)
        vertexTail->next = copy;
    else
        vertexList = copy;
    vertexTail = copy;

    // Measures the position as stored, so a limb vertex counts by its distance from the limb's
    // origin, not the mesh's; (3, 4, 0) raises a smaller radius to 5. CalcSphere gives the
    // mesh-space figure.
    float d = std::sqrt(copy->GetPos().LengthSq());
    if (d > radius)
        radius = d;
    ++vertexCount;
    return nextVertexIndex++;
}

int EkMesh::AddPolygon(EkPolygon& p)
{
    if (!buildState)
        return -1;
    EkPolygon* copy = new EkPolygon(p.vertices[0], p.vertices[1], p.vertices[2], p.material);
    copy->mapping = p.mapping;
    copy->paint = p.paint;
    copy->index = polygonCount;
    // Mapping and paint must leave p, because ~EkPolygon deletes both and the copy points at them
    // now.
    p.mapping = nullptr;
    p.paint = nullptr;
    p.material = nullptr;
    p.vertices[0] = p.vertices[1] = p.vertices[2] = 0;
    p.index = 0;
    if (polygonTail)
        polygonTail->next = copy;
    else
        polygonList = copy;
    polygonTail = copy;
    return polygonCount++;
}

EkVertex* EkMesh::GetVertex(int i)
{
    if (buildState || !vertexArray || i < 0 || i >= vertexCount)
        return nullptr;
    return vertexArray[i];
}

EkPolygon* EkMesh::GetPolygon(int i)
{
    if (buildState || !polygonArray || i < 0 || i >= polygonCount)
        return nullptr;
    return polygonArray[i];
}

void EkMesh::SetBuildState(bool state)
{
    if (state == buildState)
        return;
    if (state) {
        // A built mesh never accepts vertices again: its lists stay arrays.
        buildState = true;
        return;
    }
    if (vertexCount > 0) {
        vertexArray = new EkVertex*[size_t(vertexCount)];
        int i = 0;
        EkVertex* last = nullptr;
        for (EkVertex* v = vertexList; v && i < vertexCount; v = v->next) {
            vertexArray[i++] = v;
            last = v;
        }
        vertexCount = i;
        // Drops records beyond the count, so that walking the list and reading the array cover the
        // same vertices.
        if (last && last->next) {
            delete last->next;
            last->next = nullptr;
        }
    }
    if (polygonCount > 0) {
        polygonArray = new EkPolygon*[size_t(polygonCount)];
        int i = 0;
        EkPolygon* last = nullptr;
        for (EkPolygon* p = polygonList; p && i < polygonCount; p = p->next) {
            polygonArray[i++] = p;
            last = p;
        }
        polygonCount = i;
        if (last && last->next) {
            delete last->next;
            last->next = nullptr;
        }
    }
    vertexTail = nullptr;
    polygonTail = nullptr;
    // Must be false before the normals are recalculated: in the build state RecalcVertexNormals
    // stops after clearing the old ones, and GetVertex returns null.
    buildState = false;
    RecalcVertexNormals();
}

EkNull* EkMesh::LimbOf(const EkVertex* v) const
{
    // Limb numbers are 1-based: 0 means no limb, and 3 reads limbs[2]. A number beyond the table
    // gives null, and MeshSpace then takes the position as stored.
    if (v->limb < 1 || v->limb > limbCount || !limbs)
        return nullptr;
    return limbs[v->limb - 1];
}

EkCoord3d EkMesh::MeshSpace(const EkVertex* v)
{
    EkCoord3d p = v->GetPos();
    if (EkNull* l = LimbOf(v)) {
        // The relation is a field of the limb, so it has to be taken against this mesh before the
        // transform reads it.
        l->GetNodeRelation(this);
        p = p.Transform(l->relation);
    }
    return p;
}

bool EkMesh::GetCorners(int polygon, EkCoord3d& p0, EkCoord3d& p1, EkCoord3d& p2)
{
    EkPolygon* p = GetPolygon(polygon);
    EkVertex* c0 = p ? GetVertex(p->vertices[0]) : nullptr;
    EkVertex* c1 = p ? GetVertex(p->vertices[1]) : nullptr;
    EkVertex* c2 = p ? GetVertex(p->vertices[2]) : nullptr;
    if (!c0 || !c1 || !c2)
        return false;
    p0 = c0->GetPos();
    p1 = c1->GetPos();
    p2 = c2->GetPos();
    return true;
}

EkCoord3d EkMesh::GetMeshPos(int vertex)
{
    EkVertex* v = GetVertex(vertex);
    return v ? MeshSpace(v) : EkCoord3d();
}

void EkMesh::RecalcVertexNormals()
{
    // Old normals go first, since the summing loop adds to any normal it finds; a vertex with no
    // qualifying polygon ends with null.
    for (EkVertex* v = vertexList; v; v = v->next) {
        delete v->normal;
        v->normal = nullptr;
    }
    GetWorldRelation();
    if (buildState || !vertexArray)
        return;

    // Each vertex sums the face normals of its qualifying polygons in list
    // order; walking the polygons once gives every vertex that same order.
    for (EkPolygon* p = polygonList; p; p = p->next) {
        if (!QualifiesForNormals(p->material))
            continue;
        EkVertex* c[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            c[k] = GetVertex(p->vertices[k]);
            ok = ok && c[k];
        }
        if (!ok)
            continue;
        EkCoord3d P0 = MeshSpace(c[0]), P1 = MeshSpace(c[1]), P2 = MeshSpace(c[2]);
        // Corner order sets the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,1,0) x (1,0,0) =
        // (0,0,-1).
        EkCoord3d n = (P2 - P0).Cross(P1 - P0);
        // A degenerate triangle has no direction to give.
        if (!(n.LengthSq() > 0.0f))
            continue;
        // Unit length gives each triangle the same weight, whatever its area.
        NormalizeIfNeeded(n);
        for (int k = 0; k < 3; ++k) {
            // A corner listed twice still counts its polygon once.
            if ((k > 0 && c[k] == c[0]) || (k > 1 && c[k] == c[1]))
                continue;
            if (!c[k]->normal)
                c[k]->normal = new EkCoord3d(n);
            else
                *c[k]->normal += n;
        }
    }
    // A sum of unit normals need not have unit length; two opposite ones cancel to zero and stay
    // zero.
    for (EkVertex* v = vertexList; v; v = v->next)
        if (v->normal)
            NormalizeIfNeeded(*v->normal);
}

float EkMesh::CalcSphere()
{
    float best = 0.0f;
    for (EkVertex* v = vertexList; v; v = v->next) {
        float d = MeshSpace(v).LengthSq();
        if (d > best)
            best = d;
    }
    return std::sqrt(best);
}

void EkMesh::InvertNormals()
{
    // Corner 0 stays; exchanging the other two turns (4, 7, 9) into (4, 9, 7), which flips the
    // sign of the face cross product.
    for (EkPolygon* p = polygonList; p; p = p->next) {
        int t = p->vertices[1];
        p->vertices[1] = p->vertices[2];
        p->vertices[2] = t;
    }
}

void EkMesh::SetBackdrop()
{
    backdrop = true;
    portal = false;
}

void EkMesh::SetPortal()
{
    portal = true;
    backdrop = false;
}

EK_MESHTYPE EkMesh::GetType() const
{
    if (portal)
        return EK_MESH_PORTAL;
    return backdrop ? EK_MESH_BACKDROP : EK_MESH_NORMAL;
}

void EkMesh::SetVampireMode(EK_VAMPIREMODE mode, bool recurse)
{
    vampireMode = mode;
    if (recurse && !noDescend)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetVampireMode(mode, true);
}

int EkMesh::AddLimb(EkNull* null)
{
    return EkAppendLimb(this, null, limbs, limbCount);
}

void EkMesh::AttachToWorld(EkWorld* w)
{
    SetBuildState(false);
    // A null w still ends the build state, only without a blueprint; an existing blueprint is
    // kept, which AddToWorld relies on.
    if (!blueprint && w)
        blueprint = new EkBlueprint(this, w);
}

EkMesh* EkMesh::AddToWorld(EkWorld* w)
{
    EkMesh* m = new EkMesh;
    MoveNodeTo(*m);

    m->instances = instances;
    for (EkObject* o = instances; o; o = o->nextInstance)
        o->mesh = m;
    m->buildState = buildState;
    m->backdrop = backdrop;
    m->portal = portal;
    m->vertexCount = vertexCount;
    m->nextVertexIndex = nextVertexIndex;
    m->radius = radius;
    m->polygonCount = polygonCount;
    m->polygonList = polygonList;
    m->vertexList = vertexList;
    m->polygonTail = polygonTail;
    m->polygonArray = polygonArray;
    m->vertexTail = vertexTail;
    m->vertexArray = vertexArray;
    m->vampireMode = vampireMode;
    m->dynamicBsp = dynamicBsp;
    m->limbs = limbs;
    m->limbCount = limbCount;
    m->rangeEnabled = rangeEnabled;
    m->rangeMin = rangeMin;
    m->rangeMax = rangeMax;
    m->visible = visible;
    EkBlueprint* oldBlueprint = blueprint;

    // The new mesh takes this one's place in the hierarchy and the index.
    HandOverPlace(*m);
    PassRecordTo(*m, m->name, m);

    // Drops the pointers without freeing them, now that m holds them; otherwise this mesh's
    // destructor would destroy the geometry m uses.
    ResetMembers();
    if (oldBlueprint) {
        // The blueprint belongs to the template it was made for.
        oldBlueprint->mesh = m;
        oldBlueprint->node = m;
        m->blueprint = oldBlueprint;
    }
    m->AttachToWorld(w);
    return m;
}

EkMesh* EkMesh::Clone()
{
    EkMesh* m = new EkMesh;
    CopyTransformTo(*m);
    m->name = name;
    m->backdrop = backdrop;
    m->portal = portal;
    m->vampireMode = vampireMode;
    // The table is copied but its nulls are shared. It must be in place before SetBuildState
    // below, whose normals look up limbs through it.
    if (limbCount > 0) {
        m->limbs = new EkNull*[size_t(limbCount)];
        for (int i = 0; i < limbCount; ++i)
            m->limbs[i] = limbs[i];
        m->limbCount = limbCount;
    }
    for (EkVertex* v = vertexList; v; v = v->next) {
        EkVertex c(v->x, v->y, v->z);
        c.limb = v->limb;
        if (v->normal)
            c.normal = new EkCoord3d(*v->normal);
        if (v->color)
            c.color = new EkColorFlt(*v->color);
        m->AddVertex(c);
    }
    for (EkPolygon* p = polygonList; p; p = p->next) {
        // The material pointer is shared, as polygons do not own materials; mapping and paint are
        // owned, so they are duplicated.
        EkPolygon c(p->vertices[0], p->vertices[1], p->vertices[2], p->material);
        if (p->mapping)
            c.mapping = new EkMappingCoords(*p->mapping);
        c.paint = CopyPaint(p->paint);
        m->AddPolygon(c);
    }
    m->visible = visible;
    m->rangeEnabled = rangeEnabled;
    m->rangeMin = rangeMin;
    m->rangeMax = rangeMax;
    // Replaces the normals copied above with freshly calculated ones and fills the arrays.
    m->SetBuildState(false);
    return m;
}
