// The older "l3d" scene files: plain materials and meshes, no rooms,
// blueprints, nodes or BSP trees.
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkChunkFields.h"
#include "ek/scene/file/EkChunkReadStream.h"
#include "ek/scene/file/EkLoadedMesh.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/file/EkSceneFormat.h"
#include "ek/scene/file/EkSceneLoad.h"
#include "ek/scene/file/EkSceneReader.h"
#include "ek/scene/nodes/EkWorld.h"

#include <string>

using namespace EkSceneFormat;

namespace {
constexpr int kMaxName = 1024;

// Turns the chunks into world materials and meshes in the order they come. Triangles look up their
// material by reference as they are read, so the materials must precede the meshes in the file.
// Errors are not returned; they are left in the chunk fields, whose Valid the callers check.
class L3dReader {
public:
    L3dReader(EkChunkFields& f, EkSceneLoad& l, GtTextureGroup* g, int fl)
        : in(f), load(l), group(g), flags(fl)
    {
    }

    void ReadFile()
    {
        // Each successful Open has its Close, also for ids nobody handles, which steps over them.
        // A negative id ends the level and must not be closed.
        for (int id; (id = in.Open()) >= 0; in.Close()) {
            if (id == int(kL3dMaterials)) {
                for (int m; (m = in.Open()) >= 0; in.Close())
                    if (m == int(kL3dMaterial))
                        ReadMaterial();
            } else if (id == int(kL3dMeshes)) {
                for (int m; (m = in.Open()) >= 0; in.Close())
                    if (m == int(kL3dMesh))
                        ReadMesh();
            }
        }
    }

private:
    // A chunk whose whole body is a text.
    std::string Text()
    {
        const int n = in.Left();
        // Protects the fixed buffer below. A body of exactly 1024 bytes still fits, as no
        // terminator is added.
        if (n > kMaxName) {
            in.Fail("name of %d bytes (at most %d)", n, kMaxName);
            return std::string();
        }
        char text[kMaxName];
        in.Bytes(text, n);
        // The text ends at the first zero or, without one, at the end of the chunk: "wall"
        // followed by two zero bytes gives 4 characters.
        size_t len = 0;
        while (len < size_t(n) && text[len])
            ++len;
        return std::string(text, len);
    }

    // A count of records of `size` bytes that must all be in the chunk.
    int Count(int size)
    {
        const int32_t n = in.Int();
        // The product is taken in 64 bits, since 400000000 records of 12 bytes would overflow 32.
        // Returning 0 on failure keeps the caller's loop from running.
        if (n < 0 || int64_t(n) * size > in.Left()) {
            in.Fail("%d records of %d bytes do not fit in their chunk", n, size);
            return 0;
        }
        return n;
    }

    // Fills a local material and adds it to the world once all its chunks are read. Some chunks
    // act on earlier ones: the mapping kind moves the texture read so far, and blending can
    // override the lighting mode set by shading.
    void ReadMaterial()
    {
        EkMaterial m;
        int ref = 0;
        for (int id; (id = in.Open()) >= 0; in.Close()) {
            switch (id) {
            case kL3dReference:
                ref = in.Int();
                break;
            case kL3dTexture: {
                std::string name = Text();
                // Without a texture group, or with an empty name, the material stays untextured.
                if (group && !name.empty())
                    m.texture = GtTextureReference::GetTexture(group->AddTexture(name.c_str(), false, false));
                break;
            }
            case kL3dTransparency:
                // The file stores transparency, the material opacity: 0.25 becomes 0.75.
                m.alphaValue = 1.0f - in.Float();
                break;
            case kL3dColours:
                m.baseColor.r = in.Float();
                m.baseColor.g = in.Float();
                m.baseColor.b = in.Float();
                m.diffuseColor.r = in.Float();
                m.diffuseColor.g = in.Float();
                m.diffuseColor.b = in.Float();
                if (flags & kL3dVertexColours)
                    m.baseColor = EkColorFlt(0.0f, 0.0f, 0.0f);
                break;
            case kL3dShading: {
                const int32_t v = in.Int();
                // 1 gives mode 0 without gouraud, 2 gives mode 2 with it, and other values give
                // mode 1 with it.
                m.lightingMode = v == 1 ? 0 : (v == 2 ? 2 : 1);
                m.gouraud = v == 1 ? 0 : 1;
                break;
            }
            case kL3dMappingKind:
                if (in.Int() == 3) {
                    // The texture moves to the environment map and is not kept as the base texture
                    // as well.
                    m.envMap = m.texture;
                    m.texture = nullptr;
                }
                break;
            case kL3dBlending: {
                const int32_t v = in.Int();
                // 1 blends and 2 adds, both with lighting mode 0; 5 blends but keeps the mode;
                // other values mean no alpha.
                if (v == 1 || v == 2)
                    m.lightingMode = 0;
                m.alpha = v == 1 || v == 5 ? GT_ALPHA_BLEND : (v == 2 ? GT_ALPHA_ADD : GT_ALPHA_NONE);
                break;
            }
            case kL3dName:
                m.name.SetName(Text().c_str());
                break;
            default:
                break;
            }
        }
        // Waits until the chunks are done, as the texture and the blending may come in either
        // order. A blending mode chosen by the file is kept.
        if (m.texture && m.texture->IsAlpha() && m.alpha == GT_ALPHA_NONE)
            m.alpha = GT_ALPHA_BLEND;
        // The reference is what triangles use to find this material; it stays 0 if the file gives
        // none.
        m.AddToWorld(load.World())->CreateLoadedEntity(load.Scene(), ref);
    }

    // Gathers everything in a local mesh, so a damaged one is dropped before it reaches the world.
    void ReadMesh()
    {
        EkMesh mesh;
        for (int id; (id = in.Open()) >= 0; in.Close()) {
            switch (id) {
            case kL3dPosition:
                mesh.localPos.x = in.Float();
                mesh.localPos.y = in.Float();
                mesh.localPos.z = in.Float();
                mesh.NotifyChange();
                break;
            case kL3dVertices: {
                // Three floats of 4 bytes for each vertex.
                const int n = Count(12);
                for (int i = 0; i < n; ++i) {
                    EkVertex v;
                    v.x = in.Float();
                    v.y = in.Float();
                    v.z = in.Float();
                    v.AddToMesh(mesh);
                }
                break;
            }
            case kL3dTriangles: {
                // Four integers of 4 bytes: the material reference and three corners.
                const int n = Count(16);
                for (int i = 0; i < n; ++i) {
                    EkPolygon p;
                    // A reference that no loaded material has leaves the triangle without a
                    // material.
                    p.material = load.Scene()->GetMaterialByReference(in.Int());
                    p.vertices[0] = in.Int();
                    p.vertices[1] = in.Int();
                    p.vertices[2] = in.Int();
                    p.AddToMesh(mesh);
                }
                break;
            }
            case kL3dMapping:
                // The chunk has no count of its own: it holds six floats, 24 bytes, for each
                // triangle already read, so 10 triangles need 240 bytes. The triangles must
                // therefore come first.
                if (int64_t(mesh.polygonCount) * 24 > in.Left()) {
                    in.Fail("mapping of %d triangles does not fit in its chunk", mesh.polygonCount);
                    break;
                }
                for (EkPolygon* p = mesh.polygonList; p; p = p->next) {
                    float uv[6];
                    for (float& f : uv)
                        f = in.Float();
                    p->SetMappingCoords(uv[0], uv[1], uv[2], uv[3], uv[4], uv[5]);
                }
                break;
            case kL3dColors:
                // Without the flag the colours are left unread, and Close steps over them.
                if (!(flags & kL3dVertexColours))
                    break;
                if (int64_t(mesh.vertexCount) * 12 > in.Left()) {
                    in.Fail("colours of %d vertices do not fit in their chunk", mesh.vertexCount);
                    break;
                }
                for (EkVertex* v = mesh.vertexList; v; v = v->next) {
                    EkColorFlt c;
                    c.r = in.Float();
                    c.g = in.Float();
                    c.b = in.Float();
                    v->SetColor(c);
                }
                break;
            case kL3dName:
                mesh.name.SetName(Text().c_str());
                break;
            default:
                break;
            }
        }
        if (!in.Valid())
            return;
        // Corner indices are checked only here, since the vertices may follow the triangles in the
        // file.
        if (!EkSceneReader::CornersFit(in, mesh))
            return;
        if (flags & kL3dBackdrop)
            mesh.backdrop = true;
        if (flags & kL3dPortal)
            mesh.portal = true;
        EkMesh* placed = mesh.AddToWorld(load.World());
        // Not a leak: the record links itself into the scene's mesh list, and the scene deletes
        // it.
        new EkLoadedMesh(load.Scene(), placed, 0);
        if (flags & kL3dPlaceObjects) {
            EkObject temp;
            // If the object refuses the mesh, no object is placed but the mesh stays loaded.
            if (temp.SetMesh(placed))
                temp.AddToRoom(load.Target())->CreateLoadedEntity(load.Scene(), 0);
        }
    }

    EkChunkFields& in;
    EkSceneLoad& load;
    GtTextureGroup* group;
    int flags;
};
} // namespace

// Null means a missing path or world, or an unreadable or damaged file. A sound file of another
// kind gives an empty scene instead.
EkLoadedScene* EkRoom::LoadSceneL3d(const char* path, GtTextureGroup* group, int flags)
{
    if (!path || !world)
        return nullptr;
    EkChunkReadStream stream(path);
    if (!stream.IsValid())
        return nullptr;
    // From here on, each return without Keep makes the destructor of load undo what was added.
    EkSceneLoad load(this, path);
    EkChunkFields in(stream);
    const int first = in.Open();
    if (!in.Valid())
        return nullptr; // damaged (the stream has said so)
    if (first != int(kL3dFile))
        return load.Keep(); // not an older scene file: nothing in it
    L3dReader reader(in, load, group, flags);
    reader.ReadFile();
    in.Close();
    // Tested before the merge, so materials are only merged in a complete load.
    if (!in.Valid())
        return nullptr; // the load takes back what the file brought
    if (flags & kOptimizeMaterials)
        load.Scene()->OptimizeMaterials();
    return load.Keep();
}
