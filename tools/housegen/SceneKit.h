#pragma once
// Building scenes in code through the engine's own classes: meshes of
// oriented triangles, quads and boxes with texture mapping, materials,
// placed objects, nulls and lights, and the placement record of
// interactive scenery. Used by the content generator and the scene tests.
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/mesh/EkMesh.h"

#include <string>
#include <vector>

class EkLight;
class EkMaterial;
class EkNull;
class EkObject;
class EkRoom;
class EkSrtNode;
class EkWorld;
class GtTexture;

namespace scenekit {

// A mesh under construction. A face is seen from the side its lighting
// normal (P2 - P0) x (P1 - P0) points to; for collision that is the side a
// segment comes from when it hits the face from the front.
class MeshBuilder {
public:
    explicit MeshBuilder(const char* name);

    int Vertex(const EkCoord3d& p);
    // Triangle a, b, c seen from the side `toward` points to.
    void Tri(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& toward, EkMaterial* m);
    // Quad a, b, c, d (in order around it) seen from `toward`, with texture
    // coordinates running 0..u from a to b and 0..v from a to d.
    void Quad(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& d,
              const EkCoord3d& toward, EkMaterial* m, float u = 1.0f, float v = 1.0f);
    // The same with the texture coordinates of each corner given (u, v of
    // a, b, c, d).
    void QuadMapped(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& d,
                    const EkCoord3d& toward, EkMaterial* m, const float uv[8]);
    // Axis-aligned box seen from outside, or from inside with `inward`;
    // `tile` world units per texture repeat (0: one repeat per face).
    void Box(const EkCoord3d& centre, const EkCoord3d& half, EkMaterial* m, bool inward = false, float tile = 0.0f);

    EkMesh& Mesh() { return mesh; }
    // Ends building and moves the mesh into the world as a blueprint.
    EkMesh* Finish(EkWorld* world);

private:
    EkMesh mesh;
};

// A material moved into the world: lighting mode 0 unlit, 1 vertex normals,
// 2 face normal.
EkMaterial* Material(EkWorld* world, const char* name, GtTexture* texture, int lightingMode, bool gouraud,
                     const EkColorFlt& base = EkColorFlt(1.0f, 1.0f, 1.0f), int kind = 0);

// An upright frame whose z axis (forward) points along `forward`.
EkMatrixRot Facing(const EkCoord3d& forward);
// The frame with these z and y axes (unit, at right angles).
EkMatrixRot Frame(const EkCoord3d& z, const EkCoord3d& y);

// An instance of mesh in room at pos, its z axis along `forward`.
EkObject* Place(EkMesh* mesh, EkRoom* room, const EkCoord3d& pos, const EkCoord3d& forward = EkCoord3d(0, 0, 1),
                bool isStatic = true);
EkNull* PlaceNull(EkRoom* room, const char* name, const EkCoord3d& pos,
                  const EkCoord3d& forward = EkCoord3d(0, 0, 1));
EkLight* PlaceLight(EkRoom* room, const char* name, const EkCoord3d& pos, const EkColorFlt& colour, float intensity,
                    float innerRange, float range);

// A template null (blueprint) of world, child of parent when given; pos
// and rot are in the parent's frame.
EkNull* TemplateNull(EkWorld* world, const char* name, const EkCoord3d& pos, EkSrtNode* parent,
                     const EkMatrixRot& rot = EkMatrixRot());
// The template mesh becomes a child of parent, keeping its place.
void AttachTemplate(EkSrtNode* child, EkSrtNode* parent);

// The user data of a null that places interactive scenery: "INS3", the
// type name in 128 bytes, then the parameter text with its NUL.
std::vector<char> PlacementRecord(const char* type, const char* parameters);

// A portal quad of width x height in its xy plane, facing -z: placed with
// its +z pointing from its room into `to`.
EkMesh* PortalMesh(EkWorld* world, const char* name, float width, float height, EkMaterial* m);
EkObject* PlacePortal(EkMesh* portal, EkRoom* from, EkRoom* to, const EkCoord3d& pos, const EkCoord3d& into);

} // namespace scenekit
