/*
 * Turns a world into text that can be compared with the text of another world. DumpWorld walks the
 * rooms, materials and blueprints, and the helpers each return the text for one kind of thing, the
 * larger ones built from Placement, Material, Paint and Name. Lists whose order carries no meaning
 * are collected as strings and sorted, while vertices, polygons and limbs keep their index order
 * because they are referred to by number. Pointers are never printed, only names, counts or
 * whether something is set.
 */
#include "SceneDump.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/EkBspTree.h"
#include "ek/render/device/GtTexture.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"
#include "ek/scene/nodes/EkWorld.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace scenetest {
namespace {

// The attribute lets the compiler check the arguments against the format. One call yields at most
// 511 characters, so long lines are joined from several strings.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// -0.0000 and 0.0000 print alike.
float Clean(float v)
{
    // The limit is half of the last printed digit: -0.00004 would come out as -0.0000 and is made
    // 0, while -0.00006 prints as -0.0001 and is kept.
    return (v > -0.00005f && v < 0.00005f) ? 0.0f : v;
}

std::string V(const EkCoord3d& v)
{
    return Fmt("(%.4f %.4f %.4f)", double(Clean(v.x)), double(Clean(v.y)), double(Clean(v.z)));
}

std::string Name(const EkName& n)
{
    return Fmt("\"%s\"/\"%s\"", n.GetName() ? n.GetName() : "-", n.GetPrefix() ? n.GetPrefix() : "-");
}

std::string NodeName(const EkSrtNode* n)
{
    if (!n)
        return "none";
    const EkNamedSrtNode* named = dynamic_cast<const EkNamedSrtNode*>(n);
    return named ? Name(named->name) : "unnamed";
}

std::string RoomName(const EkRoom* r)
{
    if (!r)
        return "none";
    // The world is a room too and is its own world. It prints as a fixed word here; its name is on
    // the first line of the dump.
    if (r == r->world)
        return "world";
    return Name(r->name);
}

std::string Tex(const GtTexture* t)
{
    // A texture without a name gives empty quotes, which keeps it apart from no texture at all.
    return t ? Fmt("\"%s\"", GtTexture::GetName(t) ? GtTexture::GetName(t) : "") : "none";
}

std::string Placement(EkSrtNode* n)
{
    // Called for its effect on n->world, which is read next, and the reason the parameter is not
    // const.
    n->GetWorldRelation();
    return "at " + V(n->world.pos) + " rot " + V(n->world.row0) + V(n->world.row1) + V(n->world.row2) +
           Fmt(" scale %.4f world scale %.4f inverse square %.4f parent ", double(n->nodeScale),
               double(n->world.scale), double(n->world.invScaleSq)) +
           NodeName(n->parent);
}

std::string Material(const EkMaterial* m)
{
    if (!m)
        return "no material";
    // The name is left out and added by DumpWorld in the material list. In a polygon's line, two
    // materials that differ only in name therefore read the same.
    return Fmt("mat lit %d gouraud %d fog %d alpha %d value %.4f base (%.4f %.4f %.4f) diffuse (%.4f %.4f %.4f) "
               "kind %d (%.4f %.4f)",
               m->lightingMode, m->gouraud, m->fog, int(m->alpha), double(m->alphaValue), double(m->baseColor.r),
               double(m->baseColor.g), double(m->baseColor.b), double(m->diffuseColor.r),
               double(m->diffuseColor.g), double(m->diffuseColor.b), int(m->kind), double(m->kindParams[0]),
               double(m->kindParams[1])) +
           " tex " + Tex(m->texture) + " " + Tex(m->texture2) + " env " + Tex(m->envMap);
}

std::string Paint(EkPolyPaint* p)
{
    if (!p)
        return "no paint";
    std::string s = Fmt("paint %d", p->GetPaintType());
    // The type number decides the cast, so each case has to match the class that returns it. Other
    // types print just their number.
    switch (p->GetPaintType()) {
    case 1: {
        const EkColorInt& c = static_cast<EkPolyPaintFlat*>(p)->color;
        s += Fmt(" %08x", c.GetValue());
        break;
    }
    case 3:
        for (const EkColorInt& c : static_cast<EkPolyPaintTri*>(p)->color)
            s += Fmt(" %08x", c.GetValue());
        break;
    case 4:
        for (const EkColorFltA& c : static_cast<EkPolyPaintTriF*>(p)->color)
            s += Fmt(" (%.4f %.4f %.4f %.4f)", double(c.r), double(c.g), double(c.b), double(c.a));
        break;
    default:
        break;
    }
    return s;
}

void BspSize(const EkBspNode* root, int& nodes, int& polys, int& linked)
{
    // Walks the tree with its own stack, so a deep tree doesn't use up the call stack. Null
    // children are pushed and skipped when popped, which also covers a null root. The counts are
    // added to and not reset: Bsp sums a whole chain this way, and callers start them at 0.
    std::vector<const EkBspNode*> pending{root};
    while (!pending.empty()) {
        const EkBspNode* n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        ++nodes;
        for (const EkBspNodePoly* p = n->polys; p; p = p->next) {
            ++polys;
            if (p->polygon)
                ++linked;
        }
        pending.push_back(n->back);
        pending.push_back(n->front);
    }
}

std::string Bsp(const EkBspTree* chain)
{
    int trees = 0, nodes = 0, polys = 0, linked = 0;
    // A tree without nodes (an empty room's) has nothing a file can hold.
    for (const EkBspTree* t = chain; t; t = t->next) {
        if (t->root)
            ++trees;
        BspSize(t->root, nodes, polys, linked);
    }
    return Fmt("%d trees %d nodes %d polys %d linked", trees, nodes, polys, linked);
}

std::string Mesh(EkMesh* m)
{
    std::string s = "mesh " + Name(m->name) +
                    Fmt(" type %d vampire %d visible %d range %d (%g %g) radius %.4f limbs %d", int(m->GetType()),
                        int(m->vampireMode), m->visible ? 1 : 0, m->rangeEnabled ? 1 : 0, double(m->rangeMin),
                        double(m->rangeMax), double(m->radius), m->limbCount) +
                    " " + Placement(m) + "\n";
    for (int i = 0; i < m->GetNbVertices(); ++i) {
        EkVertex* v = m->GetVertex(i);
        s += Fmt("  v%d ", i) + V(v->GetPos()) + Fmt(" limb %d", v->limb);
        // Normal and colour are optional and leave no text when absent, so a vertex that lost one
        // differs from a vertex with a zero value.
        if (v->normal)
            s += " n " + V(*v->normal);
        if (v->color)
            s += Fmt(" c (%.4f %.4f %.4f)", double(v->color->r), double(v->color->g), double(v->color->b));
        s += "\n";
    }
    for (int i = 0; i < m->GetNbPolygons(); ++i) {
        EkPolygon* p = m->GetPolygon(i);
        s += Fmt("  p%d %d %d %d ", i, p->vertices[0], p->vertices[1], p->vertices[2]) + Material(p->material) +
             " " + Paint(p->paint);
        if (const EkMappingCoords* uv = p->mapping)
            s += Fmt(" uv %.4f %.4f %.4f %.4f %.4f %.4f", double(uv->u0), double(uv->v0), double(uv->u1),
                     double(uv->v1), double(uv->u2), double(uv->v2));
        s += "\n";
    }
    for (int i = 0; i < m->limbCount; ++i)
        s += Fmt("  limb %d ", i + 1) + NodeName(m->limbs[i]) + "\n";
    return s;
}

std::string Null(EkNull* n)
{
    std::string s = "null " + Name(n->name) + " " + Placement(n) + Fmt(" limb %d data %d:", n->limb, n->userDataSize);
    // The stored size ends the loop, so zero bytes are printed too: 1, 2, 3, 0, 5 gives
    // 0102030005. Without the cast to unsigned char a negative char would print as eight digits.
    for (int i = 0; i < n->userDataSize; ++i)
        s += Fmt("%02x", unsigned(static_cast<unsigned char>(n->userData[i])));
    return s;
}

std::string Light(EkLight* l)
{
    // The outer range uses %g because it can be FLT_MAX, which %.4f would write out with 39 digits
    // before the point.
    return "light " + Name(l->name) + " " + Placement(l) +
           Fmt(" colour (%.4f %.4f %.4f) intensity %.4f range %.4f %g paints %d on %d star %.4f %.4f glow %.4f "
               "flare %.4f cone %.4f %.4f",
               double(l->color.r), double(l->color.g), double(l->color.b), double(l->intensity),
               double(l->innerRange), double(l->range), l->paintsVertices ? 1 : 0, l->on ? 1 : 0,
               double(l->starSize), double(l->starIntensity), double(l->glowSize), double(l->flareIntensity),
               double(l->innerCone), double(l->outerCone)) +
           " spot " + V(l->spotDirection) + " map " + Tex(l->lightMap) +
           (l->lightMapMaterial ? " with material" : "");
}

std::string Object(EkObject* o)
{
    int nodes = 0, polys = 0, linked = 0;
    if (o->dynamicBsp)
        BspSize(o->dynamicBsp->root, nodes, polys, linked);
    // An object outside a room counts as not listed.
    const bool listed = o->room && o->room->dynamicSpheres.Holds(*o);
    return "object " + Name(o->name) + " mesh " + (o->mesh ? Name(o->mesh->name) : std::string("none")) + " " +
           Placement(o) +
           Fmt(" visible %d static %d solid %d portal %d to ", o->visible ? 1 : 0, o->isStatic ? 1 : 0,
               o->solid ? 1 : 0, int(o->portalType)) +
           RoomName(o->portalRoom) +
           Fmt(" limbs %d dynamic bsp %d/%d listed %d radius %.4f", o->limbCount, nodes, polys, listed ? 1 : 0,
               double(o->GetCurrentRadius()));
}

void Sorted(std::string& out, std::vector<std::string> lines)
{
    // The vector is taken by value, so the caller's order is left as it was.
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines)
        out += l + "\n";
}

std::string Room(EkRoom* r)
{
    bool on;
    float start, end;
    EkColorFlt c;
    r->GetFog(on, start, end, c);
    std::string s = "room " + RoomName(r) +
                    Fmt(" fog %d %.4f %.4f (%.4f %.4f %.4f)", on ? 1 : 0, double(start), double(end), double(c.r),
                        double(c.g), double(c.b)) +
                    " static " + Bsp(r->staticBsp) + " portal " + Bsp(r->portalBsp) + "\n";
    std::vector<std::string> lines;
    // The three lists go into one vector with the nulls and lights, and are sorted together.
    for (EkObject* list : {r->objects, r->backdrops, r->portals})
        for (EkObject* o = list; o; o = o->nextInRoom)
            lines.push_back("  " + Object(o));
    for (EkNull* n = r->nulls; n; n = n->nextInRoom)
        lines.push_back("  " + Null(n));
    for (EkLight* l = r->lights; l; l = l->next)
        lines.push_back("  " + Light(l));
    Sorted(s, lines);
    return s;
}

} // namespace

std::string DumpWorld(EkWorld* world)
{
    std::string out = "world " + Name(world->name) + "\n";
    std::vector<std::string> rooms;
    for (EkRoom* r = world->GetFirstRoom(); r; r = r->nextRoom)
        rooms.push_back(Room(r));
    // The world's own room comes first, outside the sort. The others are sorted as whole blocks,
    // which keeps each room's contents under its heading; they already end in a newline, so Sorted
    // leaves a blank line after each.
    out += Room(world);
    Sorted(out, rooms);

    std::vector<std::string> materials;
    for (EkMaterial* m = world->GetNextMaterial(nullptr); m; m = world->GetNextMaterial(m))
        materials.push_back(Name(m->name) + " " + Material(m));
    Sorted(out, materials);

    std::vector<std::string> blueprints;
    for (EkBlueprint* b = world->GetNextBlueprint(nullptr); b; b = world->GetNextBlueprint(b)) {
        // The first kind that is present decides the text; a blueprint with none of the three adds
        // nothing.
        if (EkMesh* m = b->GetMesh())
            blueprints.push_back(Mesh(m));
        else if (EkNull* n = b->GetNull())
            blueprints.push_back("template " + Null(n) + "\n");
        else if (EkLight* l = b->GetLight())
            blueprints.push_back("template " + Light(l) + "\n");
    }
    // Sorted isn't used here because these strings already end in a newline.
    std::sort(blueprints.begin(), blueprints.end());
    for (const std::string& b : blueprints)
        out += b;
    return out;
}

} // namespace scenetest
