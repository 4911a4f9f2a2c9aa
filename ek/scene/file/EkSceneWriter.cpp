/*
 * Writes a scene as nested chunks: what a method writes between OpenHeader and CloseHeader is the
 * body of one chunk, and bare values there are known only by their order and width. SaveSceneEkf
 * opens a stream on a temporary file and calls Write, which first fixes the list of rooms to save
 * and then puts out the sections one after another. The sections share the refs map, so an entity
 * named in one record and written in another carries the same number in both. Changing the order
 * or width of a value changes the file format.
 */
#include "ek/scene/file/EkSceneWriter.h"

#include "ek/render/device/GtTexture.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkChunkWriteStream.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"
#include "ek/scene/file/EkSceneFormat.h"
#include "ek/scene/nodes/EkSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Log.h"
#include "platform/sys/Path.h"

#include <cstring>
#include <initializer_list>
#include <string>

using namespace EkSceneFormat;

// The room stays null until Write sets it; the material and blueprint sections reach the world
// through it, so they can run only from there.
EkSceneWriter::EkSceneWriter(EkChunkWriteStream& o) : out(o), room(nullptr) {}

// Gives a thing its number at the first mention, whether that is its own record or another record
// pointing at it. The first thing gets 1, a second gets 2, and asking for the first again gives 1.
int EkSceneWriter::Ref(const void* thing)
{
    // Null is not entered in the map, so 0 is free to mean "none" in the file.
    if (!thing)
        return 0;
    auto found = refs.find(thing);
    if (found != refs.end())
        return found->second;
    // The size is read before the insertion: with two things known, the next one gets 3.
    const int ref = int(refs.size()) + 1;
    refs.emplace(thing, ref);
    return ref;
}

// Compares by address. The list holds no null, so something in no room is not saved by this test.
bool EkSceneWriter::Saved(const EkRoom* r) const
{
    for (const EkRoom* s : rooms)
        if (s == r)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Records

void EkSceneWriter::String(const char* text)
{
    out.OpenHeader(kString);
    if (text) {
        // The count includes the closing zero byte: "Fog" is written as 4 and four bytes. An empty
        // text gives 1 and a lone zero, which keeps it distinct from a null pointer, written as 0
        // with no bytes.
        const int n = int(strlen(text)) + 1;
        out.WriteInt(uint32_t(n));
        out.WriteBlock(text, n);
    } else {
        out.WriteInt(0);
    }
    out.CloseHeader();
}

void EkSceneWriter::StringChunk(unsigned id, const char* text)
{
    // String opens a chunk of its own, so the text lies one level deeper, in a kString inside this
    // one.
    out.OpenHeader(id);
    String(text);
    out.CloseHeader();
}

void EkSceneWriter::Name(const EkName& name)
{
    // Both parts are plain kString chunks, so only their order tells name from prefix.
    out.OpenHeader(kName);
    String(name.GetName());
    String(name.GetPrefix());
    out.CloseHeader();
}

void EkSceneWriter::Color(const EkColorFlt& c)
{
    out.OpenHeader(kColor);
    out.WriteFloat(c.r);
    out.WriteFloat(c.g);
    out.WriteFloat(c.b);
    out.CloseHeader();
}

void EkSceneWriter::Vector(const EkCoord3d& v)
{
    out.OpenHeader(kVector);
    out.WriteFloat(v.x);
    out.WriteFloat(v.y);
    out.WriteFloat(v.z);
    out.CloseHeader();
}

void EkSceneWriter::Transform(EkSrtNode& node)
{
    // Called for its effect on the node, as the result is dropped; it has to come before the reads
    // of node.world below. This is also why the node is not const.
    node.GetWorldRelation();
    Vector(node.world.pos);
    // The scale has no chunk of its own; it sits bare between the position and the rotation.
    out.WriteFloat(node.nodeScale);
    out.OpenHeader(kRotation);
    out.OpenHeader(kMatrix);
    Vector(node.world.row0);
    Vector(node.world.row1);
    Vector(node.world.row2);
    out.CloseHeader();
    out.CloseHeader();
}

void EkSceneWriter::FlagChunk(unsigned id, bool value)
{
    out.OpenHeader(id);
    out.WriteInt(value ? 1 : 0);
    out.CloseHeader();
}

// ---------------------------------------------------------------------------
// Sections

void EkSceneWriter::Write(EkRoom* r)
{
    // Set before any section runs, since the sections find the world through it.
    room = r;
    EkWorld* world = r->GetWorld();
    rooms.clear();
    rooms.push_back(r);
    // Saving the world's own room means saving everything: the list becomes the world followed by
    // its chain of rooms. For any other room the list holds that room alone.
    if (r == world)
        for (EkRoom* other = world->GetFirstRoom(); other; other = other->nextRoom)
            rooms.push_back(other);

    // Magic and version stand before the root chunk, outside any chunk.
    out.WriteBlock(kMagic, 4);
    out.WriteInt(kVersion);
    out.OpenHeader(kRoot);
    // A single room gets no rooms section. Its nodes still carry a room number, but no kRoom
    // record explains it.
    if (r == world)
        WriteRooms();
    // Materials go out before the meshes whose polygons name them, and meshes before the objects
    // that use them, so those references point back to records already written.
    WriteMaterials();
    WriteBlueprints();
    WriteNodes();
    out.CloseHeader();
}

void EkSceneWriter::WriteRooms()
{
    out.OpenHeader(kRooms);
    for (EkRoom* r : rooms) {
        out.OpenHeader(kRoom);
        Name(r->name);
        // Node records repeat this number as their room. With a fresh writer the world is the
        // first thing numbered and gets 1.
        out.WriteInt(uint32_t(Ref(r)));
        bool on;
        float start, end;
        EkColorFlt colour;
        r->GetFog(on, start, end, colour);
        out.OpenHeader(kRoomFog);
        out.WriteInt(on ? 1 : 0);
        out.WriteFloat(start);
        out.WriteFloat(end);
        Color(colour);
        out.CloseHeader();
        WriteBspChain(kStaticBsp, r->staticBsp);
        WriteBspChain(kPortalBsp, r->portalBsp);
        out.CloseHeader();
    }
    out.CloseHeader();
}

void EkSceneWriter::WriteMaterials()
{
    EkWorld* world = room->GetWorld();
    out.OpenHeader(kMaterials);
    // Covers every material the world's walk yields, with no test for use in the saved rooms;
    // passing null starts the walk.
    for (EkMaterial* m = world->GetNextMaterial(nullptr); m; m = world->GetNextMaterial(m)) {
        out.OpenHeader(kMaterial);
        Name(m->name);
        out.WriteInt(uint32_t(Ref(m)));
        // A missing texture chunk stands for no texture, so each of the three is written only when
        // set.
        if (m->texture)
            StringChunk(kTexture, m->texture->GetName());
        if (m->texture2)
            StringChunk(kTexture2, m->texture2->GetName());
        if (m->envMap)
            StringChunk(kEnvMap, m->envMap->GetName());
        out.OpenHeader(kColours);
        Color(m->baseColor);
        Color(m->diffuseColor);
        out.WriteFloat(m->alphaValue);
        out.CloseHeader();
        out.OpenHeader(kShading);
        // The first two values go out through WriteChar and the alpha mode as an integer; the
        // reader has to take them with the same widths.
        out.WriteChar(unsigned(m->lightingMode));
        out.WriteChar(m->gouraud ? 1 : 0);
        out.WriteInt(uint32_t(m->alpha));
        out.CloseHeader();
        out.OpenHeader(kFogFlag);
        out.WriteChar(m->fog ? 1 : 0);
        out.CloseHeader();
        out.OpenHeader(kKind);
        out.WriteInt(uint32_t(m->kind));
        out.WriteFloat(m->kindParams[0]);
        out.WriteFloat(m->kindParams[1]);
        out.CloseHeader();
        out.CloseHeader();
    }
    out.CloseHeader();
}

void EkSceneWriter::WriteBlueprints()
{
    EkWorld* world = room->GetWorld();
    out.OpenHeader(kBlueprints);
    for (EkBlueprint* b = world->GetNextBlueprint(nullptr); b; b = world->GetNextBlueprint(b)) {
        if (EkMesh* mesh = b->GetMesh()) {
            // A mesh with no instances is kept, so unused templates survive a save. One with
            // instances is kept only if at least one stands in a saved room: with instances in
            // rooms A and B, saving A writes it and saving C does not. The loop stops at the first
            // match.
            bool wanted = !mesh->instances;
            for (EkObject* o = mesh->instances; o && !wanted; o = o->nextInstance)
                wanted = Saved(o->room);
            if (wanted)
                WriteMesh(mesh);
        } else if (EkNull* null = b->GetNull()) {
            // Null and light templates have no such test and go into every save.
            WriteNull(null);
        } else if (EkLight* light = b->GetLight()) {
            WriteLight(light);
        }
    }
    out.CloseHeader();
}

void EkSceneWriter::WriteMesh(EkMesh* mesh)
{
    out.OpenHeader(kMesh);
    Name(mesh->name);
    out.WriteInt(uint32_t(Ref(mesh)));
    out.WriteChar(mesh->backdrop ? 1 : 0);
    out.WriteChar(mesh->portal ? 1 : 0);
    // The parent may be numbered here before its own record is written; 0 means no parent.
    out.WriteInt(uint32_t(Ref(mesh->parent)));
    Transform(*mesh);
    // Vertices carry no number in the file; their place in this order is all that tells them
    // apart.
    for (EkVertex* v = mesh->GetNextVertex(nullptr); v; v = v->next) {
        out.OpenHeader(kVertex);
        Vector(v->GetPos());
        // The position is always the first kVector, so a second one can only be the normal; a
        // colour is recognised by its chunk id.
        if (v->normal)
            Vector(*v->normal);
        if (v->color)
            Color(*v->color);
        out.OpenHeader(kLimbIndex);
        out.WriteInt(uint32_t(v->limb));
        out.CloseHeader();
        out.CloseHeader();
    }
    for (EkPolygon* p = mesh->polygonList; p; p = p->next) {
        out.OpenHeader(kPolygon);
        for (int k = 0; k < 3; ++k)
            out.WriteInt(uint32_t(p->vertices[k]));
        // A polygon without a material writes 0.
        out.WriteInt(uint32_t(Ref(p->material)));
        if (p->paint)
            WritePaint(p->paint);
        if (const EkMappingCoords* m = p->mapping) {
            out.OpenHeader(kMapping);
            // One u, v pair for each corner, in corner order.
            for (float f : {m->u0, m->v0, m->u1, m->v1, m->u2, m->v2})
                out.WriteFloat(f);
            out.CloseHeader();
        }
        out.CloseHeader();
    }
    Limbs(mesh->limbCount, mesh->limbs);
    out.OpenHeader(kVampireMode);
    out.WriteInt(uint32_t(mesh->vampireMode));
    out.CloseHeader();
    // The chunk exists only for an enabled range, so its leading value is a constant 1.
    if (mesh->rangeEnabled) {
        out.OpenHeader(kRange);
        out.WriteInt(1);
        out.WriteFloat(mesh->rangeMin);
        out.WriteFloat(mesh->rangeMax);
        out.CloseHeader();
    }
    out.OpenHeader(kVisible);
    out.WriteChar(mesh->visible ? 1 : 0);
    out.CloseHeader();
    out.CloseHeader();
}

// Each colour carries its alpha as a fourth float, which readers that know
// only r, g and b skip with the rest of the chunk.
void EkSceneWriter::WritePaint(EkPolyPaint* paint)
{
    // The type number decides the static_casts below, so it is checked first. Paint of another
    // type writes nothing, and its polygon then has no kPaint chunk.
    const int type = paint->GetPaintType();
    if (type != 1 && type != 3 && type != 4)
        return;
    out.OpenHeader(kPaint);
    out.WriteInt(uint32_t(type));
    auto colour = [this](float r, float g, float b, float a) {
        out.OpenHeader(kColor);
        out.WriteFloat(r);
        out.WriteFloat(g);
        out.WriteFloat(b);
        out.WriteFloat(a);
        out.CloseHeader();
    };
    // Brings byte colours to floats, so all three paint types end up as the same kind of colour
    // chunk.
    auto bytes = [&colour](const EkColorInt& c) {
        colour(EkPolyPaint::ByteToFloat(c.r), EkPolyPaint::ByteToFloat(c.g), EkPolyPaint::ByteToFloat(c.b),
               EkPolyPaint::ByteToFloat(c.a));
    };
    // Flat paint gives one colour chunk, the other two give one for each entry of their array.
    if (type == 1) {
        bytes(static_cast<EkPolyPaintFlat*>(paint)->color);
    } else if (type == 3) {
        for (const EkColorInt& c : static_cast<EkPolyPaintTri*>(paint)->color)
            bytes(c);
    } else {
        for (const EkColorFltA& c : static_cast<EkPolyPaintTriF*>(paint)->color)
            colour(c.r, c.g, c.b, c.a);
    }
    out.CloseHeader();
}

void EkSceneWriter::WriteNodes()
{
    out.OpenHeader(kNodes);
    for (EkRoom* r : rooms) {
        // The three lists share one link and one record form. The record does not say which list
        // an object came from; the backdrop and portal marks are in its mesh's record.
        for (EkObject* list : {r->objects, r->backdrops, r->portals})
            for (EkObject* o = list; o; o = o->nextInRoom)
                WriteObject(o);
        for (EkNull* n = r->nulls; n; n = n->nextInRoom)
            WriteNull(n);
        for (EkLight* l = r->lights; l; l = l->next)
            WriteLight(l);
    }
    out.CloseHeader();
}

void EkSceneWriter::WriteObject(EkObject* o)
{
    out.OpenHeader(kObject);
    Name(o->name);
    out.WriteInt(uint32_t(Ref(o)));
    out.WriteInt(uint32_t(Ref(o->mesh)));
    out.WriteInt(uint32_t(Ref(o->room)));
    out.WriteInt(uint32_t(Ref(o->parent)));
    out.WriteChar(o->visible ? 1 : 0);
    // Goes through a signed 32-bit value, so a negative type keeps its sign bits: -1 is written as
    // 0xFFFFFFFF.
    out.WriteInt(uint32_t(int32_t(o->portalType)));
    // The room behind a portal may lie outside the saved rooms; it then has a number but no
    // record.
    out.WriteInt(uint32_t(Ref(o->portalRoom)));
    Transform(*o);
    FlagChunk(kFlag, o->isStatic);
    FlagChunk(kSolid, o->solid);
    Limbs(o->limbCount, o->limbs);
    WriteDynamicBsp(o->dynamicBsp);
    out.CloseHeader();
}

void EkSceneWriter::NodeHeader(unsigned id, EkNamedSrtNode& node)
{
    // Stays open on return: the caller adds its own chunks and must make the matching CloseHeader
    // call.
    out.OpenHeader(id);
    Name(node.name);
    // Takes the EkSrtNode overload, so the node gets the same number here as when Limbs or a
    // parent reference names it.
    out.WriteInt(uint32_t(Ref(&node)));
    out.WriteInt(uint32_t(Ref(node.room)));
    out.WriteInt(uint32_t(Ref(node.parent)));
    Transform(node);
}

void EkSceneWriter::Limbs(int count, EkNull* const* limbs)
{
    if (count <= 0)
        return;
    out.OpenHeader(kLimbs);
    out.WriteInt(uint32_t(count));
    // A null entry is written as 0 rather than skipped, so each limb keeps its index in the table.
    for (int i = 0; i < count; ++i)
        out.WriteInt(uint32_t(Ref(limbs[i])));
    out.CloseHeader();
}

void EkSceneWriter::WriteNull(EkNull* n)
{
    NodeHeader(kNull, *n);
    // Needs both a size and a pointer; otherwise the chunk is left out.
    if (n->userDataSize != 0 && n->userData) {
        out.OpenHeader(kUserData);
        out.WriteInt(uint32_t(n->userDataSize));
        out.WriteBlock(n->userData, n->userDataSize);
        out.CloseHeader();
    }
    // Limb 0 is implied by a missing chunk, unlike in vertex records, which write the index each
    // time.
    if (n->limb != 0) {
        out.OpenHeader(kLimbIndex);
        out.WriteInt(uint32_t(n->limb));
        out.CloseHeader();
    }
    out.CloseHeader();
}

void EkSceneWriter::WriteLight(EkLight* l)
{
    NodeHeader(kLight, *l);
    out.OpenHeader(kLightColour);
    out.WriteFloat(l->intensity);
    Color(l->color);
    out.WriteFloat(l->innerRange);
    out.WriteFloat(l->range);
    // The texture, not the material: a template in no room has no material
    // but keeps its light map.
    if (l->lightMap)
        String(l->lightMap->GetName());
    out.CloseHeader();
    // The four floats are written even for a light without a flare; the two texture names follow
    // only when there is one, star first.
    out.OpenHeader(kLensFlare);
    out.WriteFloat(l->starSize);
    out.WriteFloat(l->starIntensity);
    out.WriteFloat(l->glowSize);
    out.WriteFloat(l->flareIntensity);
    if (l->lensFlare) {
        String(GtTexture::GetName(l->lensFlare->GetStarTexture()));
        String(GtTexture::GetName(l->lensFlare->GetFlareTexture()));
    }
    out.CloseHeader();
    out.OpenHeader(kSpot);
    // Written for every light, whether or not its cone limits it.
    Vector(l->spotDirection);
    out.WriteFloat(l->innerCone);
    out.WriteFloat(l->outerCone);
    out.CloseHeader();
    FlagChunk(kFlag, l->paintsVertices);
    out.CloseHeader();
}

// Returns 1 only when the finished file stands at the path. For "a.ekf" the work is done in
// "a.ekf.$$$", and a failed write leaves an existing "a.ekf" as it was.
int EkRoom::SaveSceneEkf(const char* path, int)
{
    // The sections walk the world's lists, so a room without a world cannot be saved.
    if (!path || !world)
        return 0;
    // The file is written beside its place and replaces the old one only
    // once every byte of it is on the disk.
    const std::string temp = std::string(path) + ".$$$";
    bool ok;
    {
        // The inner block ends the lives of the writer and stream before the file is renamed or
        // removed.
        EkChunkWriteStream out(temp.c_str());
        if (!out.IsOpen()) {
            pl::Log("%s: cannot create the scene file", temp.c_str());
            return 0;
        }
        EkSceneWriter writer(out);
        writer.Write(this);
        // Write reports nothing, so the result of Close decides whether the data counts as
        // written.
        ok = out.Close();
    }
    // The rename is tried only after a good close; if either step fails, the temporary file is
    // removed below.
    if (ok && pl::RenameFile(temp.c_str(), path))
        return 1;
    pl::Log("%s: the scene file could not be written", path);
    pl::RemoveFile(temp.c_str());
    return 0;
}
