/*
 * Helpers for putting scenes together in code. MeshBuilder collects vertices and polygons in its
 * own mesh, turns each face to the side the caller names, and passes the mesh to the world in
 * Finish. The Place functions fill a temporary node, call NotifyChange once its values are set,
 * and return what AddToRoom gives back. Templates work differently: TemplateNull allocates its
 * node, makes it a blueprint of the world and may then hang it under a parent.
 */
#include "SceneKit.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>
#include <cstring>

namespace scenekit {

MeshBuilder::MeshBuilder(const char* name)
{
    mesh.name.SetName(name);
}

int MeshBuilder::Vertex(const EkCoord3d& p)
{
    EkVertex v(p.x, p.y, p.z);
    return v.AddToMesh(mesh);
}

void MeshBuilder::Tri(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& toward,
                      EkMaterial* m)
{
    // The corner order decides which side the face looks to, so b and c are swapped when this
    // normal points away from toward. For a (0,0,0), b (1,0,0), c (0,1,0) it is (0,0,-1): toward
    // (0,0,1) swaps them. A dot product of 0 keeps the order given.
    const EkCoord3d n = (c - a).Cross(b - a);
    const bool keep = n.Dot(toward) >= 0.0f;
    EkPolygon p(Vertex(a), Vertex(keep ? b : c), Vertex(keep ? c : b), m);
    p.AddToMesh(mesh);
}

void MeshBuilder::Quad(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& d,
                       const EkCoord3d& toward, EkMaterial* m, float u, float v)
{
    // Texture coordinates run from 0 at a to u at b and v at d, so u and v are the numbers of
    // repeats along the two sides.
    const float uv[8] = {0.0f, 0.0f, u, 0.0f, u, v, 0.0f, v};
    QuadMapped(a, b, c, d, toward, m, uv);
}

void MeshBuilder::QuadMapped(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& d,
                             const EkCoord3d& toward, EkMaterial* m, const float uv[8])
{
    const int ia = Vertex(a), ib = Vertex(b), ic = Vertex(c), id = Vertex(d);
    struct Corner {
        int index;
        float u, v;
    };
    const Corner ca{ia, uv[0], uv[1]}, cb{ib, uv[2], uv[3]}, cc{ic, uv[4], uv[5]}, cd{id, uv[6], uv[7]};
    // Tested once on a, b, c and used for both halves, so the four corners must lie in one plane
    // and go round the outline in order.
    const EkCoord3d n = (c - a).Cross(b - a);
    const bool keep = n.Dot(toward) >= 0.0f;
    auto tri = [&](const Corner& p0, const Corner& p1, const Corner& p2) {
        // Whole corners are swapped, index and coordinates together, so the texture stays in place
        // when the face is turned.
        const Corner& q1 = keep ? p1 : p2;
        const Corner& q2 = keep ? p2 : p1;
        EkPolygon p(p0.index, q1.index, q2.index, m);
        p.SetMappingCoords(p0.u, p0.v, q1.u, q1.v, q2.u, q2.v);
        p.AddToMesh(mesh);
    };
    tri(ca, cb, cc);
    tri(ca, cc, cd);
}

void MeshBuilder::Box(const EkCoord3d& c, const EkCoord3d& h, EkMaterial* m, bool inward, float tile)
{
    // h holds half sizes. Inward turns the six directions round, for a box seen from inside.
    const float s = inward ? -1.0f : 1.0f;
    auto p = [&](float x, float y, float z) { return EkCoord3d(c.x + x * h.x, c.y + y * h.y, c.z + z * h.z); };
    // A half size of 1 with tile 0.5 gives 4 repeats; a tile of 0 or less stretches the texture
    // once over the face.
    auto reps = [tile](float extent) { return tile > 0.0f ? 2.0f * extent / tile : 1.0f; };
    // +x, -x, +y, -y, +z, -z
    Quad(p(1, -1, -1), p(1, -1, 1), p(1, 1, 1), p(1, 1, -1), EkCoord3d(s, 0, 0), m, reps(h.z), reps(h.y));
    Quad(p(-1, -1, 1), p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), EkCoord3d(-s, 0, 0), m, reps(h.z), reps(h.y));
    Quad(p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), EkCoord3d(0, s, 0), m, reps(h.x), reps(h.z));
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, -1, -1), p(-1, -1, -1), EkCoord3d(0, -s, 0), m, reps(h.x), reps(h.z));
    Quad(p(1, -1, 1), p(-1, -1, 1), p(-1, 1, 1), p(1, 1, 1), EkCoord3d(0, 0, s), m, reps(h.x), reps(h.y));
    Quad(p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1), EkCoord3d(0, 0, -s), m, reps(h.x), reps(h.y));
}

EkMesh* MeshBuilder::Finish(EkWorld* world)
{
    return mesh.AddToWorld(world);
}

EkMaterial* Material(EkWorld* world, const char* name, GtTexture* texture, int lightingMode, bool gouraud,
                     const EkColorFlt& base, int kind)
{
    EkMaterial m;
    m.name.SetName(name);
    m.texture = texture;
    m.lightingMode = lightingMode;
    m.gouraud = gouraud ? 1 : 0;
    m.baseColor = base;
    m.kind = kind;
    return m.AddToWorld(world);
}

EkMatrixRot Facing(const EkCoord3d& forward)
{
    // Height is dropped to keep the node upright. A direction straight up or down, or zero, leaves
    // no length to normalize and falls back to +z; the negated test also catches NaN.
    EkCoord3d z = forward;
    z.y = 0.0f;
    if (!(z.LengthSq() > 0.0f))
        z = EkCoord3d(0.0f, 0.0f, 1.0f);
    z.Normalize();
    EkMatrixRot r;
    r.row1 = EkCoord3d(0.0f, 1.0f, 0.0f);
    r.row2 = z;
    r.row0 = r.row1.Cross(r.row2);
    return r;
}

// z and y must be of unit length and at right angles, as nothing is normalized here.
EkMatrixRot Frame(const EkCoord3d& z, const EkCoord3d& y)
{
    EkMatrixRot r;
    r.row2 = z;
    r.row1 = y;
    r.row0 = y.Cross(z);
    return r;
}

EkObject* Place(EkMesh* mesh, EkRoom* room, const EkCoord3d& pos, const EkCoord3d& forward, bool isStatic)
{
    EkObject temp;
    temp.SetMesh(mesh);
    temp.SetMatrixRotation();
    temp.localRot = Facing(forward);
    temp.localPos = pos;
    temp.isStatic = isStatic;
    temp.NotifyChange();
    return temp.AddToRoom(room);
}

EkNull* PlaceNull(EkRoom* room, const char* name, const EkCoord3d& pos, const EkCoord3d& forward)
{
    EkNull temp;
    temp.name.SetName(name);
    temp.SetMatrixRotation();
    temp.localRot = Facing(forward);
    temp.localPos = pos;
    temp.NotifyChange();
    return temp.AddToRoom(room);
}

EkLight* PlaceLight(EkRoom* room, const char* name, const EkCoord3d& pos, const EkColorFlt& colour, float intensity,
                    float innerRange, float range)
{
    EkLight temp;
    temp.name.SetName(name);
    temp.localPos = pos;
    temp.color = colour;
    temp.intensity = intensity;
    temp.innerRange = innerRange;
    temp.range = range;
    temp.paintsVertices = true;
    temp.NotifyChange();
    return temp.AddToRoom(room);
}

EkNull* TemplateNull(EkWorld* world, const char* name, const EkCoord3d& pos, EkSrtNode* parent,
                     const EkMatrixRot& rot)
{
    EkNull* n = new EkNull;
    n->name.SetName(name);
    n->SetMatrixRotation();
    n->localPos = pos;
    n->localRot = rot;
    n->NotifyChange();
    n->MakeBlueprint(world);
    if (parent) {
        // pos and rot are the local values under the parent.
        AttachTemplate(n, parent);
        n->localPos = pos;
        n->localRot = rot;
        n->NotifyChange();
    }
    return n;
}

// Clearing noDescend belongs to attaching: the parent now has a child to be reached through it.
void AttachTemplate(EkSrtNode* child, EkSrtNode* parent)
{
    child->SetParent(parent);
    parent->noDescend = false;
}

std::vector<char> PlacementRecord(const char* type, const char* parameters)
{
    const size_t n = strlen(parameters);
    // A record of 4 bytes of mark, 128 of type and the parameters from byte 132, closed by a zero.
    // The vector starts out zeroed and at most 127 characters of type are copied, so byte 131
    // stays 0 and ends even a cut type.
    std::vector<char> data(132 + n + 1, 0);
    memcpy(data.data(), "INS3", 4);
    strncpy(data.data() + 4, type, 127);
    memcpy(data.data() + 132, parameters, n);
    return data;
}

EkMesh* PortalMesh(EkWorld* world, const char* name, float width, float height, EkMaterial* m)
{
    MeshBuilder b(name);
    const float w = width * 0.5f, h = height * 0.5f;
    // The face looks to -z. PlacePortal turns +z towards into, so the portal faces back into the
    // room it is placed in.
    b.Quad(EkCoord3d(-w, -h, 0), EkCoord3d(w, -h, 0), EkCoord3d(w, h, 0), EkCoord3d(-w, h, 0), EkCoord3d(0, 0, -1),
           m);
    b.Mesh().SetPortal();
    return b.Finish(world);
}

EkObject* PlacePortal(EkMesh* portal, EkRoom* from, EkRoom* to, const EkCoord3d& pos, const EkCoord3d& into)
{
    EkObject* o = Place(portal, from, pos, into, true);
    o->SetPortalType(EK_PORTAL_NORMAL);
    o->SetPortalRoom(to);
    return o;
}

} // namespace scenekit
