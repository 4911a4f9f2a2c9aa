/*
 * Models furniture, loose things and editor markers from boxes and triangles, and writes the
 * .object files that let them be found by name. The two halves meet only through strings: the name
 * given to a MeshBuilder has to equal the mesh column of the tables, or the object file points at
 * a mesh its scene lacks. The Build functions take a world, while WriteCatalogFiles needs none, so
 * neither has to run first. The pickups' object files are written here too, from their own table.
 */
#include "Catalog.h"

#include "ChunkFile.h"
#include "Pickups.h"
#include "SceneKit.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace housegen {
namespace {

using scenekit::MeshBuilder;

std::string Backslashes(std::string s)
{
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// No texture is passed, so the colour alone gives the look; this is why the Build functions leave
// their texture group unnamed.
EkMaterial* Paint(EkWorld* w, const char* name, float r, float g, float b)
{
    return scenekit::Material(w, name, nullptr, 1, true, EkColorFlt(r, g, b));
}

// Four legs of half width t under a top at height h, at +-x, +-z.
void Legs(MeshBuilder& b, float x, float z, float h, float t, EkMaterial* m)
{
    // Bit 0 of i picks the side in x and bit 1 the side in z, so 0 to 3 visit all four corners.
    // The centre at h / 2 with half height h / 2 makes a leg run from 0 to h.
    for (int i = 0; i < 4; ++i)
        b.Box(EkCoord3d(i & 1 ? x : -x, h / 2, i & 2 ? z : -z), EkCoord3d(t, h / 2, t), m);
}

// A pyramid of four sides from a square base (half size r at height y0)
// to an apex, seen from outside.
void Pyramid(MeshBuilder& b, const EkCoord3d& base, float r, const EkCoord3d& apex, EkMaterial* m)
{
    // The corners go round the square in order, so each one and its successor form an edge; the
    // modulo joins the last to the first. The base itself gets no face and stays open.
    const EkCoord3d c[4] = {base + EkCoord3d(-r, 0, -r), base + EkCoord3d(r, 0, -r), base + EkCoord3d(r, 0, r),
                            base + EkCoord3d(-r, 0, r)};
    // A point inside the body, from which the direction to a face's middle leads outward. That
    // holds for an apex below the base as well, so one routine serves both halves of the AI
    // point's diamond.
    const EkCoord3d mid = (base + apex) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const EkCoord3d& p = c[i];
        const EkCoord3d& q = c[(i + 1) % 4];
        const EkCoord3d faceMid = (p + q + apex) * (1.0f / 3.0f);
        b.Tri(p, q, apex, faceMid - mid, m);
    }
}

struct Entry {
    const char* file;
    const char* name;
    const char* category;
    const char* type;
    // Has to match the MeshBuilder name in the Build functions letter for letter.
    const char* mesh;
    const char* scene;
    // Used twice: with forward slashes as the place of the .object file below root, and with
    // backslashes as its TEXU text.
    const char* folder;
    bool hidden;
    bool sideways; // falls toward +x instead of down
};

const Entry kScenery[] = {
    {"Chair", "Chair", "Static", kSceneryType, "chair", kStaticScene, kStaticFolder, false, false},
    {"Table", "Table", "Static", kSceneryType, "table", kStaticScene, kStaticFolder, false, false},
    {"Shelf", "Shelf", "Static", kSceneryType, "shelf", kStaticScene, kStaticFolder, false, false},
    {"FloorLamp", "Floor lamp", "Static", kSceneryType, "floorlamp", kStaticScene, kStaticFolder, true, false},
    {"ToyBlock", "Toy block", "Dynamic", kDynamicType, "toyblock", kDynamicScene, kDynamicFolder, false, false},
    {"WallClock", "Wall clock", "Dynamic", kDynamicType, "wallclock", kDynamicScene, kDynamicFolder, false, true},
};

// There is no scene or folder column because all markers share kMarkerScene and kUnitObjectFolder.
struct Marker {
    const char* file;
    const char* name;
    const char* mesh;
};
const Marker kMarkers[] = {
    {"HeYellow", "Start position", "heyellow"},
    {"HeBlue", "AI point", "heblue"},
    {"HeGreen", "Named location", "hegreen"},
    {"GuSearchlight", "Search Light", "searchlight"},
};

} // namespace

void BuildFurniture(EkWorld* w, GtTextureGroup*)
{
    EkMaterial* oak = Paint(w, "cat_oak", 0.56f, 0.38f, 0.22f);
    EkMaterial* pine = Paint(w, "cat_pine", 0.78f, 0.64f, 0.42f);
    EkMaterial* cloth = Paint(w, "cat_cloth", 0.62f, 0.16f, 0.14f);
    EkMaterial* glass = Paint(w, "cat_glass", 0.7f, 0.84f, 0.9f);
    EkMaterial* brass = Paint(w, "cat_brass", 0.8f, 0.66f, 0.3f);
    EkMaterial* shade = Paint(w, "cat_shade", 0.94f, 0.88f, 0.7f);

    MeshBuilder chair("chair");
    // The legs end at 1.6, exactly the underside of the seat (1.68 - 0.08). A change of leg height
    // has to move the seat and the back with it.
    Legs(chair, 0.75f, 0.75f, 1.6f, 0.08f, oak);
    chair.Box(EkCoord3d(0, 1.68f, 0), EkCoord3d(0.9f, 0.08f, 0.9f), cloth);
    chair.Box(EkCoord3d(0, 2.6f, -0.82f), EkCoord3d(0.9f, 0.9f, 0.08f), oak);
    chair.Finish(w);

    MeshBuilder table("table");
    Legs(table, 1.8f, 1.0f, 2.5f, 0.12f, pine);
    table.Box(EkCoord3d(0, 2.6f, 0), EkCoord3d(2.1f, 0.1f, 1.3f), pine);
    table.Finish(w);

    // The shelf's glass door and one board come apart when it breaks: the
    // scene holds them broken too, which the editor leaves out.
    MeshBuilder shelf("shelf");
    shelf.Box(EkCoord3d(-1.2f, 2.5f, 0), EkCoord3d(0.08f, 2.5f, 0.6f), oak);
    shelf.Box(EkCoord3d(1.2f, 2.5f, 0), EkCoord3d(0.08f, 2.5f, 0.6f), oak);
    shelf.Box(EkCoord3d(0, 2.5f, -0.56f), EkCoord3d(1.2f, 2.5f, 0.04f), oak);
    // The boards are 1.6 apart, and their half width of 1.12 reaches just to the inner faces of
    // the sides (1.2 - 0.08).
    for (float y : {0.1f, 1.7f, 3.3f, 4.9f})
        shelf.Box(EkCoord3d(0, y, 0), EkCoord3d(1.12f, 0.08f, 0.56f), pine);
    shelf.Box(EkCoord3d(0, 2.5f, 0.6f), EkCoord3d(1.12f, 2.4f, 0.02f), glass);
    // The mesh is kept because the broken pieces are attached below it, which needs the finished
    // shelf first.
    EkMesh* shelfMesh = shelf.Finish(w);
    MeshBuilder board("broken_board");
    board.Box(EkCoord3d(0.3f, 0.5f, 0.2f), EkCoord3d(0.9f, 0.06f, 0.4f), pine);
    scenekit::AttachTemplate(board.Finish(w), shelfMesh);
    MeshBuilder shards("shards_glass");
    // The shards start at x = -0.8, -0.4, 0, 0.4 and 0.8 and are 0.3 wide, which leaves gaps of
    // 0.1. They lie at 0.02 rather than 0 so that they do not coincide with a floor at the shelf's
    // foot.
    for (int i = 0; i < 5; ++i) {
        const float x = -0.8f + 0.4f * float(i);
        shards.Tri(EkCoord3d(x, 0.02f, 1.0f), EkCoord3d(x + 0.3f, 0.02f, 1.1f), EkCoord3d(x + 0.1f, 0.02f, 1.4f),
                   EkCoord3d(0, 1, 0), glass);
    }
    scenekit::AttachTemplate(shards.Finish(w), shelfMesh);

    MeshBuilder lamp("floorlamp");
    lamp.Box(EkCoord3d(0, 0.06f, 0), EkCoord3d(0.6f, 0.06f, 0.6f), brass);
    // The post spans 0.1 to 4.9, so it runs into both the foot (up to 0.12) and the shade (from
    // 4.5) and no gap shows.
    lamp.Box(EkCoord3d(0, 2.5f, 0), EkCoord3d(0.06f, 2.4f, 0.06f), brass);
    lamp.Box(EkCoord3d(0, 5.0f, 0), EkCoord3d(0.7f, 0.5f, 0.7f), shade);
    lamp.Finish(w);
}

void BuildThings(EkWorld* w, GtTextureGroup*)
{
    EkMaterial* red = Paint(w, "cat_block_red", 0.84f, 0.2f, 0.16f);
    EkMaterial* yellow = Paint(w, "cat_block_yellow", 0.94f, 0.8f, 0.2f);
    EkMaterial* face = Paint(w, "cat_clock_face", 0.95f, 0.94f, 0.88f);
    EkMaterial* black = Paint(w, "cat_clock_hands", 0.08f, 0.08f, 0.08f);

    MeshBuilder block("toyblock");
    block.Box(EkCoord3d(0, 0.5f, 0), EkCoord3d(0.5f, 0.5f, 0.5f), red);
    block.Box(EkCoord3d(0, 1.05f, 0), EkCoord3d(0.2f, 0.05f, 0.2f), yellow);
    block.Finish(w);

    // The clock's back is its -x side: gravity (1, 0, 0) drops it onto a
    // wall at +x, face out.
    MeshBuilder clock("wallclock");
    clock.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.1f, 0.8f, 0.8f), face);
    // Both hands fill x from -0.14 to -0.10 and so rest on the slab's surface at -0.1. Each is
    // centred at half its length, which makes them meet at the middle of the dial.
    clock.Box(EkCoord3d(-0.12f, 0.3f, 0), EkCoord3d(0.02f, 0.3f, 0.04f), black);
    clock.Box(EkCoord3d(-0.12f, 0, 0.25f), EkCoord3d(0.02f, 0.04f, 0.25f), black);
    clock.Finish(w);
}

void BuildMarkers(EkWorld* w, GtTextureGroup*)
{
    // How far the start marker's arrow stands above its foot.
    constexpr float kStartArrowHeight = 1.7f;
    EkMaterial* yellow = Paint(w, "marker_yellow", 0.96f, 0.84f, 0.1f);
    EkMaterial* blue = Paint(w, "marker_blue", 0.16f, 0.36f, 0.92f);
    EkMaterial* green = Paint(w, "marker_green", 0.16f, 0.72f, 0.24f);
    EkMaterial* steel = Paint(w, "marker_steel", 0.5f, 0.52f, 0.55f);
    EkMaterial* light = scenekit::Material(w, "marker_light", nullptr, 0, false, EkColorFlt(1.0f, 0.96f, 0.7f));

    // The start position: a post with an arrow along +z, the way the
    // aircraft will face. The marker's point is the arrow, where the
    // aircraft will be, with the post below it: a marker set on the floor
    // puts the aircraft above the floor, not into it.
    MeshBuilder start("heyellow");
    // The post spans -1.7 to -0.1 and ends just inside the shaft, whose underside is at -0.12. Its
    // length is fixed, so another kStartArrowHeight needs another half height as well, or post and
    // arrow part or overlap.
    start.Box(EkCoord3d(0, 0.8f - kStartArrowHeight, 0), EkCoord3d(0.08f, 0.8f, 0.08f), yellow);
    start.Box(EkCoord3d(0, 0, 0.3f), EkCoord3d(0.12f, 0.12f, 0.5f), yellow);
    Pyramid(start, EkCoord3d(0, 0, 0.8f), 0.3f, EkCoord3d(0, 0, 1.5f), yellow);
    start.Finish(w);

    // The AI point: a diamond on a post.
    MeshBuilder ai("heblue");
    ai.Box(EkCoord3d(0, 0.6f, 0), EkCoord3d(0.06f, 0.6f, 0.06f), steel);
    // Two pyramids share the base at 1.6, which hides their open sides, and reach up to 2.2 and
    // down to 1.0. The post ends at 1.2, inside the lower one.
    Pyramid(ai, EkCoord3d(0, 1.6f, 0), 0.4f, EkCoord3d(0, 2.2f, 0), blue);
    Pyramid(ai, EkCoord3d(0, 1.6f, 0), 0.4f, EkCoord3d(0, 1.0f, 0), blue);
    ai.Finish(w);

    // The named location: a flag.
    MeshBuilder named("hegreen");
    named.Box(EkCoord3d(0, 1.2f, 0), EkCoord3d(0.05f, 1.2f, 0.05f), steel);
    // The cloth starts at x = 0.05, the post's side, and its upper edge at 2.4 is level with the
    // post's top.
    named.Box(EkCoord3d(0.5f, 2.1f, 0), EkCoord3d(0.45f, 0.3f, 0.02f), green);
    named.Finish(w);

    // The search light and its beam, a long cone of light the editor
    // leaves out.
    MeshBuilder lamp("searchlight");
    lamp.Box(EkCoord3d(0, 0.3f, 0), EkCoord3d(0.8f, 0.3f, 0.8f), steel);
    lamp.Box(EkCoord3d(0, 1.2f, 0), EkCoord3d(0.1f, 0.6f, 0.1f), steel);
    lamp.Box(EkCoord3d(0, 2.1f, 0), EkCoord3d(0.5f, 0.5f, 0.6f), steel);
    lamp.Box(EkCoord3d(0, 2.1f, 0.62f), EkCoord3d(0.4f, 0.4f, 0.02f), light);
    EkMesh* lampMesh = lamp.Finish(w);
    MeshBuilder beam("beam");
    Pyramid(beam, EkCoord3d(0, 2.1f, 12.0f), 2.0f, EkCoord3d(0, 2.1f, 0.7f), light);
    // The beam is a mesh of its own below the lamp, not part of the lamp's mesh, so it can be left
    // out separately.
    scenekit::AttachTemplate(beam.Finish(w), lampMesh);
}

bool WriteCatalogFiles(const std::string& root)
{
    // The folders come first because the files below are opened inside them. A failure at any
    // point ends the function, and files already written stay.
    for (const char* folder : {kStaticFolder, kDynamicFolder, kUnitObjectFolder})
        if (!pl::MakeDirs((root + "/" + folder).c_str()))
            return false;
    for (const Entry& e : kScenery) {
        ChunkFile f("OBJE");
        f.Text("NAME", e.name);
        f.Text("CATG", e.category);
        f.Text("TYPE", e.type);
        // The chunk carries no data; its presence alone is the mark, so objects that are not
        // hidden must not get one.
        if (e.hidden)
            f.Bytes("HIDE", nullptr, 0);
        if (e.sideways)
            f.Floats("GRAV", {1.0f, 0.0f, 0.0f});
        f.Text("TEXU", Backslashes(e.folder));
        f.Text("MESH", e.mesh);
        f.Text("EKFF", Backslashes(e.scene));
        if (!f.Write(root + "/" + e.folder + "/" + e.file + ".object"))
            return false;
    }
    for (const Marker& m : kMarkers)
        if (!WriteUnitObject(root + "/" + kUnitObjectFolder + "/" + m.file + ".object", m.name,
                             Backslashes(kUnitObjectFolder), m.mesh, Backslashes(kMarkerScene)))
            return false;
    // A pickup's object file goes to the shared unit folder, while its texture and scene texts
    // point to the pickup's own folder. The display name is the type without its first two
    // characters, by pointer arithmetic, so a type has to be at least two characters long.
    for (int i = 0; i < kPickupCount; ++i) {
        const PickupDef& p = kPickups[i];
        const std::string folder = Backslashes(PickupFolder(p));
        if (!WriteUnitObject(root + "/" + kUnitObjectFolder + "/" + p.type + ".object", p.type + 2,
                             folder + "\\Textures", PickupNullName(p), folder + "\\" + p.type + ".ekf"))
            return false;
    }
    return true;
}

} // namespace housegen
