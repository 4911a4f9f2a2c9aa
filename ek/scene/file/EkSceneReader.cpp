// The ".ekf" reader's sections, and the entry points of scene loading.
#include "ek/scene/file/EkSceneReader.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkChunkReadStream.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedBlueprint.h"
#include "ek/scene/file/EkLoadedMesh.h"
#include "ek/scene/file/EkLoadedRoom.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"
#include "ek/scene/file/EkSceneFormat.h"
#include "ek/scene/file/EkSceneLoad.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Log.h"
#include "platform/sys/NoCase.h"

#include <cstring>
#include <memory>

using namespace EkSceneFormat;

// Turns one ".ekf" scene file into the rooms, materials, templates and placed nodes of a world.
// LoadSceneEkf checks the header, opens the root chunk and calls Read, which takes the sections in
// file order. Rooms, materials, meshes and nodes are filed under their reference numbers in the
// RefIndex tables, and later records look them up there, so a room, material or mesh has to be
// read before the record that names it. Parent links wait until their section ends, and limb
// tables until all sections are done. What the file adds stays in the world only if Keep is
// reached.
EkSceneReader::EkSceneReader(EkChunkFields& f, EkSceneLoad& l, GtTextureGroup* g, int fl,
                             void (*p)(int, char*), const char* path)
    : in(f), load(l), target(l.Target()), world(l.World()), group(g), flags(fl), progress(p),
      processing(std::string("Processing ") + (path ? path : ""))
{
}

// ---------------------------------------------------------------------------
// Sections

bool EkSceneReader::Read()
{
    // Close runs after each chunk whether its body was read or not, so a skipped section or an
    // unknown id is passed over whole. The other chunk loops here work the same way, and that is
    // why their bodies may leave early with continue.
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        switch (id) {
        case kRooms:
            // Without this section roomRefs stays empty, and the objects, nulls and lights read
            // later all land in the target room.
            if (!(flags & kSkipRooms))
                ReadRooms();
            break;
        case kMaterials:
            ReadMaterials();
            break;
        case kBlueprints:
            if (!(flags & kSkipBlueprints))
                ReadBlueprints();
            break;
        case kNodes:
            ReadNodes();
            break;
        default:
            break;
        }
    }
    // Damage in any section ends the read here, before the fix-ups work on half-read data. The
    // caller then discards the load.
    if (!in.Valid())
        return false;
    // Both fix-ups need the whole file: they work on things that later sections may still have
    // added to.
    ApplyFixes();
    RebuildLimbs();
    return true;
}

// The first chunk of the section describes the world itself, which is also a room. The others are
// matched to the world's rooms by name or become new ones.
void EkSceneReader::ReadRooms()
{
    Progress();
    bool first = true;
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        Progress();
        // The first chunk uses up the world's turn even if its id is not kRoom. A kRoom that
        // follows such a chunk is read as an ordinary room.
        const bool worldRoom = first;
        first = false;
        if (id != int(kRoom))
            continue;
        if (worldRoom) {
            EkName name;
            ReadName(name, true);
            // The name is read in any case, because the reference number comes after it in the
            // chunk. Without the flag it is dropped and the world keeps its own.
            if (flags & kNameWorld) {
                load.TouchWorldName();
                world->name = name;
            }
            const int ref = in.Int();
            new EkLoadedRoom(load.Scene(), world, ref);
            roomRefs.Add(ref, world);
            ReadRoom(world);
        } else {
            EkName name;
            ReadName(name, false);
            // A room of that name is reused, so a file can add to a room that is already in the
            // world. Only a room made by CreateRoom is removed on discard; a reused one gets its
            // old fog and BSP chains back through TouchRoom.
            EkRoom* room = world->GetRoomByName(name);
            if (!room) {
                room = load.CreateRoom();
                room->name = name;
            }
            const int ref = in.Int();
            new EkLoadedRoom(load.Scene(), room, ref);
            roomRefs.Add(ref, room);
            ReadRoom(room);
        }
    }
}

void EkSceneReader::ReadRoom(EkRoom* room)
{
    load.TouchRoom(room);
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        switch (id) {
        case kRoomFog: {
            bool on = in.Int() != 0;
            float start = in.Float();
            float end = in.Float();
            EkColorFlt colour;
            ReadColor(colour);
            room->SetFog(on, start, end, colour);
            break;
        }
        case kStaticBsp:
            ReadBspChain(room->staticBsp);
            break;
        case kPortalBsp:
            ReadBspChain(room->portalBsp);
            break;
        // A tree directly under the room, without a chain chunk around it, goes to the static
        // chain.
        case kBspNode:
            ReadBspTreeInto(room->staticBsp);
            break;
        default:
            break;
        }
    }
}

void EkSceneReader::ReadMaterials()
{
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        Progress();
        if (id == int(kMaterial))
            ReadMaterial();
    }
}

void EkSceneReader::ReadMaterial()
{
    // The material is put together in a local and placed once all its chunks are read. A field
    // whose chunk is absent keeps the value the local was constructed with.
    EkMaterial m;
    ReadName(m.name, false);
    const int ref = in.Int();
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        switch (id) {
        case kTexture:
            m.texture = Texture(ReadString());
            break;
        case kTexture2:
            m.texture2 = Texture(ReadString());
            break;
        case kEnvMap:
            m.envMap = Texture(ReadString());
            break;
        case kColours:
            ReadColor(m.baseColor);
            ReadColor(m.diffuseColor);
            m.alphaValue = in.Float();
            break;
        case kShading:
            m.lightingMode = int(in.Byte());
            m.gouraud = in.Byte() != 0 ? 1 : 0;
            m.alpha = GT_ALPHA(in.Int());
            break;
        case kFogFlag:
            m.fog = in.Byte() != 0 ? 1 : 0;
            break;
        case kKind:
            m.kind = in.Int();
            m.kindParams[0] = in.Float();
            m.kindParams[1] = in.Float();
            break;
        default:
            break;
        }
    }
    // Polygons have to point at the material AddToWorld returns, not at the local, so that one is
    // filed under the reference.
    EkMaterial* placed = m.AddToWorld(world);
    placed->CreateLoadedEntity(load.Scene(), ref);
    materialRefs.Add(ref, placed);
}

// Links are gathered while the templates are read and applied at the end, so a child may come
// before its parent in the file. They are looked up among templates only, apart from the links of
// placed nodes.
void EkSceneReader::ReadBlueprints()
{
    links.clear();
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        Progress();
        switch (id) {
        case kMesh:
            ReadMesh();
            break;
        case kNull:
            ReadBlueprintNull();
            break;
        case kLight:
            ReadBlueprintLight();
            break;
        default:
            break;
        }
    }
    ApplyLinks(true);
}

void EkSceneReader::ReadMesh()
{
    EkMesh mesh;
    ReadName(mesh.name, false);
    const int ref = in.Int();
    mesh.backdrop = in.Byte() != 0;
    mesh.portal = in.Byte() != 0;
    // A normal mesh is one with neither mark. A mesh with both marks is dropped by either of the
    // next two flags. A dropped mesh never reaches meshRefs, so ReadObject also drops the objects
    // that use it.
    if (!mesh.backdrop && !mesh.portal && (flags & kSkipNormalMeshes))
        return;
    if (mesh.portal && (flags & kSkipPortalMeshes))
        return;
    if (mesh.backdrop && (flags & kSkipBackdropMeshes))
        return;
    const int parent = in.Int();
    // Zero means no parent. The link is stored by number, since the parent may not have been read
    // yet.
    if (parent != 0)
        links.push_back(Link{ref, parent});
    ReadTransform(mesh);

    // The current limb number lives outside the loop because it carries over from one vertex
    // record to the next.
    int limb = 0;
    int limbCount = 0;
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        switch (id) {
        case kVertex:
            ReadVertex(mesh, limb);
            break;
        case kPolygon:
            ReadPolygon(mesh);
            break;
        case kLimbs:
            limbCount = ReadLimbCount();
            break;
        case kVampireMode:
            mesh.SetVampireMode(EK_VAMPIREMODE(in.Int()), false);
            break;
        case kVisible:
            mesh.visible = in.Byte() != 0;
            break;
        case kRange:
            mesh.rangeEnabled = in.Int() != 0;
            mesh.rangeMin = in.Float();
            mesh.rangeMax = in.Float();
            break;
        default:
            break;
        }
    }
    // Nothing has been added to the world up to here, so a damaged mesh is dropped with the local.
    if (!in.Valid())
        return;
    // Corners must name vertices of this mesh, whatever the order of the
    // vertex and polygon records.
    if (!CornersFit(in, mesh))
        return;
    EkMesh* placed = mesh.AddToWorld(world);
    new EkLoadedMesh(load.Scene(), placed, ref);
    meshRefs.Add(ref, placed);
    // The template goes under the mesh's own number, because ApplyLinks looks up both ends of a
    // template link in blueprintRefs.
    if (placed->blueprint) {
        new EkLoadedBlueprint(load.Scene(), placed->blueprint, ref);
        blueprintRefs.Add(ref, placed->blueprint);
    }
    // Only the count is kept. The limbs are nulls that may be read and attached later, so
    // RebuildLimbs does the rest.
    if (limbCount > 0)
        limbs.push_back(PendingLimbs{placed, limbCount});
}

// Corners are indices from 0 to vertexCount - 1. In a mesh of 4 vertices a corner of 3 passes,
// while 4 or -1 fails the stream and with it the whole load.
bool EkSceneReader::CornersFit(EkChunkFields& in, EkMesh& mesh)
{
    for (EkPolygon* p = mesh.polygonList; p; p = p->next) {
        for (int k = 0; k < 3; ++k) {
            if (p->vertices[k] < 0 || p->vertices[k] >= mesh.vertexCount) {
                in.Fail("mesh \"%s\": polygon %d names vertex %d of %d",
                        mesh.name.GetName() ? mesh.name.GetName() : "", p->index, p->vertices[k], mesh.vertexCount);
                return false;
            }
        }
    }
    return true;
}

// A limb index applies to its own vertex and to those after it until another one appears. Three
// vertices with index 2, no index and index 5 get limbs 2, 2 and 5.
void EkSceneReader::ReadVertex(EkMesh& mesh, int& limb)
{
    EkVertex v;
    EkCoord3d pos;
    ReadVector(pos);
    v.x = pos.x;
    v.y = pos.y;
    v.z = pos.z;
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        switch (id) {
        case kLimbIndex:
            limb = in.Int();
            break;
        case kColor: {
            EkColorFlt c;
            // The kColor chunk is already open, so the floats are read directly; ReadColor would
            // look for another chunk inside it. The normal below uses ReadCoord instead of
            // ReadVector for the same reason.
            c.r = in.Float();
            c.g = in.Float();
            c.b = in.Float();
            v.SetColor(c);
            break;
        }
        case kVector: {
            EkCoord3d n;
            ReadCoord(n);
            v.SetNormal(n);
            break;
        }
        default:
            break;
        }
    }
    v.limb = limb;
    v.AddToMesh(mesh);
}

// The corners are stored unchecked, since the vertices may still follow; CornersFit checks them
// once the mesh is complete. A material number that was not filed gives a null material.
void EkSceneReader::ReadPolygon(EkMesh& mesh)
{
    EkPolygon p;
    p.vertices[0] = in.Int();
    p.vertices[1] = in.Int();
    p.vertices[2] = in.Int();
    p.material = materialRefs.Find(in.Int());
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        if (id == int(kMapping)) {
            // Three u, v pairs in corner order: uv[2] and uv[3] belong to corner 1.
            float uv[6];
            for (float& f : uv)
                f = in.Float();
            p.SetMappingCoord(0, uv[0], uv[1]);
            p.SetMappingCoord(1, uv[2], uv[3]);
            p.SetMappingCoord(2, uv[4], uv[5]);
        } else if (id == int(kPaint)) {
            const int type = in.Int();
            EkColorFltA c[3];
            // Type 1 carries one colour, types 3 and 4 carry one for each corner. Any other type
            // reads no colour and leaves the polygon's paint alone.
            const int colours = type == 1 ? 1 : (type == 3 || type == 4 ? 3 : 0);
            for (int k = 0; k < colours; ++k)
                ReadColor(c[k]);
            if (type == 1) {
                EkColorInt b;
                b.r = EkPolyPaint::FloatToByte(c[0].r);
                b.g = EkPolyPaint::FloatToByte(c[0].g);
                b.b = EkPolyPaint::FloatToByte(c[0].b);
                b.a = EkPolyPaint::FloatToByte(c[0].a);
                p.SetPaint(new EkPolyPaintFlat(b));
            } else if (type == 3) {
                p.SetPaint(new EkPolyPaintTri(c[0], c[1], c[2]));
            } else if (type == 4) {
                p.SetPaint(new EkPolyPaintTriF(c[0], c[1], c[2]));
            }
        }
    }
    p.AddToMesh(mesh);
}

// The template is filled in up to its transform before MakeBlueprint. Until then the unique_ptr
// frees it; afterwards the raw pointer is used to read the remaining chunks into it.
void EkSceneReader::ReadBlueprintNull()
{
    std::unique_ptr<EkNull> n(new EkNull);
    ReadName(n->name, false);
    const int ref = in.Int();
    in.Int(); // room: templates are in no room
    const int parent = in.Int();
    if (parent != 0)
        links.push_back(Link{ref, parent});
    ReadTransform(*n);
    EkBlueprint* b = n->MakeBlueprint(world);
    EkNull* null = n.release(); // the world's now, through its blueprint
    new EkLoadedBlueprint(load.Scene(), b, ref);
    blueprintRefs.Add(ref, b);
    ReadNullChunks(null);
}

void EkSceneReader::ReadNullChunks(EkNull* null)
{
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        if (id == int(kUserData)) {
            const int32_t size = in.Int();
            // The size is checked before the buffer is allocated, so a damaged count can't ask for
            // a huge block.
            if (size < 0 || size > kMaxUserData || size > in.Left()) {
                in.Fail("user data of %d bytes (at most %d, and %d left in its chunk)", size, kMaxUserData,
                        in.Left());
                continue;
            }
            // One byte more than the file gives, and zeroed: 5 bytes of data are followed by a NUL
            // in a buffer of 6. The size handed on is still 5.
            std::vector<char> data(size_t(size) + 1);
            if (in.Bytes(data.data(), size))
                null->SetUserData(data.data(), size);
        } else if (id == int(kLimbIndex)) {
            null->limb = in.Int();
        }
    }
}

// Shared by templates and placed lights. A chunk that is absent leaves its fields as they were.
void EkSceneReader::ReadLightChunks(EkLight* light)
{
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        switch (id) {
        case kLightColour: {
            light->intensity = in.Float();
            ReadColor(light->color);
            light->innerRange = in.Float();
            light->range = in.Float();
            // The map name is optional and recognised by bytes left in the chunk. Texture gives
            // null for an empty name or when there is no texture group, and the light then keeps
            // the map it has.
            if (in.Left() > 0) {
                std::string map = ReadString();
                if (GtTexture* t = Texture(map))
                    light->SetLightMap(t, GT_ALPHA_ADD);
            }
            break;
        }
        case kLensFlare:
            light->starSize = in.Float();
            light->starIntensity = in.Float();
            light->glowSize = in.Float();
            light->flareIntensity = in.Float();
            if (in.Left() > 0) {
                // The two reads are separate statements because their order matters: the star's
                // name comes first in the file, and C++ doesn't fix the order in which the
                // arguments of one call are evaluated.
                GtTexture* star = Texture(ReadString());
                GtTexture* flare = Texture(ReadString());
                light->lensFlare = EkLensFlare::Create(world, star, flare);
            }
            break;
        case kSpot:
            ReadVector(light->spotDirection);
            light->innerCone = in.Float();
            light->outerCone = in.Float();
            break;
        case kFlag:
            light->paintsVertices = in.Int() != 0;
            break;
        default:
            break;
        }
    }
}

void EkSceneReader::ReadBlueprintLight()
{
    std::unique_ptr<EkLight> l(new EkLight);
    ReadName(l->name, false);
    const int ref = in.Int();
    in.Int(); // room: templates are in no room
    const int parent = in.Int();
    if (parent != 0)
        links.push_back(Link{ref, parent});
    ReadTransform(*l);
    // Unlike a null's, all chunks of a light are read before MakeBlueprint, while the unique_ptr
    // still owns it.
    ReadLightChunks(l.get());
    EkBlueprint* b = l->MakeBlueprint(world);
    l.release(); // the world's now, through its blueprint
    new EkLoadedBlueprint(load.Scene(), b, ref);
    blueprintRefs.Add(ref, b);
}

// Places the nodes and then links them. With kSkipNodes the records are still stepped through,
// which keeps the progress reports coming.
void EkSceneReader::ReadNodes()
{
    links.clear();
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        Progress();
        if (flags & kSkipNodes)
            continue;
        switch (id) {
        case kObject:
            // Objects need a mesh from the template section, so skipping the templates skips them
            // too.
            if (!(flags & (kSkipObjects | kSkipBlueprints)))
                ReadObject();
            break;
        case kNull:
            if (!(flags & kSkipNulls))
                ReadNull();
            break;
        case kLight:
            if (!(flags & kSkipLights))
                ReadLight();
            break;
        default:
            break;
        }
    }
    ApplyLinks(false);
}

void EkSceneReader::ReadObject()
{
    EkObject temp;
    EkName name;
    ReadName(name, false);
    const int ref = in.Int();
    EkMesh* mesh = meshRefs.Find(in.Int());
    // The object's mesh was skipped or is not in the file. Nothing has been placed yet, so the
    // record is simply left.
    if (!mesh)
        return;
    temp.SetMesh(mesh);
    // Binding names the object after its mesh; the file's name, which an
    // editor or the game may have changed, is the object's own.
    temp.name = name;
    EkRoom* room = roomRefs.Find(in.Int());
    // An unknown room number falls back to the room the load was started on. From here on the
    // fields go to the placed object, since the local was only its pattern.
    EkObject* o = temp.AddToRoom(room ? room : target);
    o->CreateLoadedEntity(load.Scene(), ref);
    objectRefs.Add(ref, o);
    const int parent = in.Int();
    if (parent != 0)
        links.push_back(Link{ref, parent});
    o->visible = in.Byte() != 0;
    o->SetPortalType(EK_PORTALTYPE(in.Int()));
    if (EkRoom* portalRoom = roomRefs.Find(in.Int()))
        o->SetPortalRoom(portalRoom);
    ReadTransform(*o);

    bool dynamic = false;
    for (int id; (id = in.Open()) >= 0; in.Close()) {
        switch (id) {
        case kDynamicBsp:
            dynamic = true;
            // The tree belongs to the mesh, which several objects may share, so a mesh that
            // already has one keeps it. The object itself is joined to it after the loop.
            ReadDynamicBsp(mesh);
            break;
        case kLimbs: {
            const int n = ReadLimbCount();
            if (n > 0)
                limbs.push_back(PendingLimbs{o, n});
            break;
        }
        case kFlag:
            o->isStatic = in.Int() != 0;
            break;
        case kSolid:
            o->solid = in.Int() != 0;
            break;
        default:
            break;
        }
    }
    if (dynamic && mesh->dynamicBsp && !o->dynamicBsp && in.Valid()) {
        // The object joins its room's dynamic-BSP list, the world's own
        // room's included.
        o->dynamicBsp = mesh->dynamicBsp;
        o->LinkDynamic();
    }
    // This waits for the end of the loop because isStatic may be set by a kFlag chunk anywhere in
    // the record.
    if ((flags & kCreateDynamicBsp) && !o->isStatic)
        o->CreateDynamicBsp(true);
}

void EkSceneReader::ReadNull()
{
    EkNull temp;
    ReadName(temp.name, false);
    const int ref = in.Int();
    EkRoom* room = roomRefs.Find(in.Int());
    // The null is placed first and gets its transform and chunks afterwards, so these go to the
    // node that stays in the world.
    EkNull* n = temp.AddToRoom(room ? room : target);
    n->CreateLoadedEntity(load.Scene(), ref);
    nullRefs.Add(ref, n);
    const int parent = in.Int();
    if (parent != 0)
        links.push_back(Link{ref, parent});
    ReadTransform(*n);
    ReadNullChunks(n);
}

void EkSceneReader::ReadLight()
{
    EkLight temp;
    ReadName(temp.name, false);
    const int ref = in.Int();
    EkRoom* room = roomRefs.Find(in.Int());
    EkLight* l = temp.AddToRoom(room ? room : target);
    l->CreateLoadedEntity(load.Scene(), ref);
    lightRefs.Add(ref, l);
    const int parent = in.Int();
    if (parent != 0)
        links.push_back(Link{ref, parent});
    ReadTransform(*l);
    ReadLightChunks(l);
}

// Resolves the stored number pairs and attaches the nodes. The loop checks the stream because
// Attach fails it when a hierarchy gets too deep.
void EkSceneReader::ApplyLinks(bool blueprints)
{
    // Newest first.
    for (auto it = links.rbegin(); it != links.rend() && in.Valid(); ++it) {
        EkSrtNode* child;
        EkSrtNode* parent;
        if (blueprints) {
            EkBlueprint* c = blueprintRefs.Find(it->child);
            EkBlueprint* p = blueprintRefs.Find(it->parent);
            child = c ? c->GetNode() : nullptr;
            parent = p ? p->GetNode() : nullptr;
        } else {
            child = NodeByReference(it->child);
            parent = NodeByReference(it->parent);
        }
        // A number that was not found gives null here, and Attach ignores the link. That is how
        // links to skipped records drop out.
        Attach(child, parent);
    }
    links.clear();
}

// A number used by two kinds gives the first one tried: a null 7 hides an object 7. Meshes come
// last, so a placed node can also name a mesh as its parent.
EkNamedSrtNode* EkSceneReader::NodeByReference(int reference) const
{
    if (EkNull* n = nullRefs.Find(reference))
        return n;
    if (EkObject* o = objectRefs.Find(reference))
        return o;
    if (EkLight* l = lightRefs.Find(reference))
        return l;
    return meshRefs.Find(reference);
}

// ---------------------------------------------------------------------------
// Limb tables, after the sections

void EkSceneReader::RebuildLimbs()
{
    // Counts are keyed by the node's EkSrtNode pointer, so one table serves meshes and objects.
    // emplace keeps the first entry for a node: of two kLimbs chunks in one object, the first
    // count holds.
    std::unordered_map<EkSrtNode*, int> counts;
    for (const PendingLimbs& p : limbs)
        counts.emplace(p.node, p.count);
    auto countOf = [&counts](EkSrtNode* node) {
        auto it = counts.find(node);
        return it == counts.end() ? 0 : it->second;
    };
    for (EkMesh* m = load.Scene()->GetNextMesh(nullptr); m; m = load.Scene()->GetNextMesh(m)) {
        const int n = countOf(m);
        // Limbs are numbered from 1, so a count of 3 asks for limbs 1, 2 and 3. A number without a
        // null is passed over.
        for (int i = 1; i <= n; ++i)
            if (EkNull* limb = m->GetLimb(i))
                m->AddLimb(limb);
        // Done for each mesh in the load's index, with or without limbs.
        m->radius = m->CalcSphere();
        m->RecalcVertexNormals();
    }
    for (EkObject* o = load.Scene()->GetNextObject(nullptr); o; o = load.Scene()->GetNextObject(o)) {
        const int n = countOf(o);
        for (int i = 1; i <= n; ++i)
            if (EkNull* limb = o->GetLimb(i))
                o->AddLimb(limb);
    }
    limbs.clear();
}

// ---------------------------------------------------------------------------
// Entry points

EkLoadedScene* EkRoom::LoadScene(const char* path, GtTextureGroup* group, int flags, void (*progress)(int, char*))
{
    if (!path)
        return nullptr;
    if (progress) {
        // The callback takes a writable char*, so it gets a local copy of the text, which lives
        // only until the end of this block.
        std::string text = std::string("Loading ") + path;
        progress(0, &text[0]);
    }
    // The text after the last dot picks the reader, ignoring case: "hall.old.EKF" is read as
    // "ekf". With a dot only in a folder name, as in "a.b/hall", the rest is "b/hall", which
    // matches neither format.
    const char* dot = strrchr(path, '.');
    if (!dot)
        return nullptr;
    if (pl::EqualNoCase(dot + 1, "l3d"))
        return LoadSceneL3d(path, group, flags);
    if (pl::EqualNoCase(dot + 1, "ekf"))
        return LoadSceneEkf(path, group, flags, progress);
    return nullptr;
}

EkLoadedScene* EkRoom::LoadSceneEkf(const char* path, GtTextureGroup* group, int flags,
                                    void (*progress)(int, char*))
{
    // A room outside any world can't be loaded into, since materials and templates are placed in
    // the world.
    if (!path || !world)
        return nullptr;
    EkChunkReadStream stream(path);
    if (!stream.IsValid())
        return nullptr;
    // From here on, returning nullptr undoes the load when this object is destroyed, and only the
    // returns through Keep leave its changes in place.
    EkSceneLoad load(this, path);
    EkChunkFields in(stream);
    char magic[4];
    in.Bytes(magic, 4);
    const uint32_t version = uint32_t(in.Int());
    // A file too short for its header or its root chunk is damaged (the
    // stream has said so); an intact file of another kind gives an empty
    // index.
    if (!in.Valid())
        return nullptr;
    // The magic bytes are compared only after the validity check, because the array has no defined
    // content if reading it failed.
    if (memcmp(magic, kMagic, 4) != 0 || version != kVersion) {
        pl::Log("%s: not a scene file (bad magic or version)", path);
        return load.Keep();
    }
    const int root = in.Open();
    if (!in.Valid())
        return nullptr;
    if (root != int(kRoot)) {
        pl::Log("%s: the scene file has no root chunk", path);
        return load.Keep();
    }
    EkSceneReader reader(in, load, group, flags, progress, path);
    const bool ok = reader.Read();
    // The root chunk was opened here and not by the reader, so it is closed here too.
    in.Close();
    if (!ok)
        return nullptr; // the load takes back what the file brought
    // Runs only on a complete load and before Keep hands the index to the caller.
    if (flags & kOptimizeMaterials)
        load.Scene()->OptimizeMaterials();
    return load.Keep();
}
