/*
 * Writes five flat-coloured textures and builds a two-room world that uses them. BuildFixtureWorld
 * looks the textures up by the names WriteFixtureTextures wrote, so the files have to be in the
 * group's folder first. The world is put together bottom up: rooms and materials, then meshes
 * placed into rooms, then templates, nulls and lights, with parent links set once both nodes
 * exist. BSP trees and vertex colours come last because they are worked out from the placed scene.
 * The hall spans z -5..5 and the den z 5..15.
 */
#include "FixtureScene.h"

#include "SceneFileTestUtil.h"
#include "SceneKit.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"

#include <cfloat>

using scenekit::MeshBuilder;

namespace scenetest {
namespace {

const char* const kTextures[] = {"wall", "floor", "detail", "chrome", "glow"};

GtTexture* Tex(GtTextureGroup* g, const char* name)
{
    return g ? GtTextureReference::GetTexture(g->AddTexture(name, false, false)) : nullptr;
}

// A room 10 wide and 4 high from z0 to z0 + 10 seen from inside, with an
// opening x -1..1, y 0..2 in the far (z0 + 10) or near (z0) wall.
EkMesh* Shell(EkWorld* w, const char* name, float z0, bool nearOpening, bool farOpening, EkMaterial* wall,
              EkMaterial* floor)
{
    MeshBuilder s(name);
    const float z1 = z0 + 10.0f;
    auto wallZ = [&](float z, bool opening, float toward) {
        const EkCoord3d t(0, 0, toward);
        if (!opening) {
            s.Quad(EkCoord3d(-5, 0, z), EkCoord3d(5, 0, z), EkCoord3d(5, 4, z), EkCoord3d(-5, 4, z), t, wall, 4, 2);
            return;
        }
        // Around the opening the wall is three pieces: two full-height sides, each 4 wide, and a
        // lintel over x -1..1 from y 2 up to 4.
        s.Quad(EkCoord3d(-5, 0, z), EkCoord3d(-1, 0, z), EkCoord3d(-1, 4, z), EkCoord3d(-5, 4, z), t, wall);
        s.Quad(EkCoord3d(1, 0, z), EkCoord3d(5, 0, z), EkCoord3d(5, 4, z), EkCoord3d(1, 4, z), t, wall);
        s.Quad(EkCoord3d(-1, 2, z), EkCoord3d(1, 2, z), EkCoord3d(1, 4, z), EkCoord3d(-1, 4, z), t, wall);
    };
    wallZ(z0, nearOpening, 1.0f);
    wallZ(z1, farOpening, -1.0f);
    s.Quad(EkCoord3d(-5, 0, z0), EkCoord3d(-5, 0, z1), EkCoord3d(-5, 4, z1), EkCoord3d(-5, 4, z0), EkCoord3d(1, 0, 0),
           wall);
    s.Quad(EkCoord3d(5, 0, z0), EkCoord3d(5, 0, z1), EkCoord3d(5, 4, z1), EkCoord3d(5, 4, z0), EkCoord3d(-1, 0, 0),
           wall);
    s.Quad(EkCoord3d(-5, 4, z0), EkCoord3d(5, 4, z0), EkCoord3d(5, 4, z1), EkCoord3d(-5, 4, z1), EkCoord3d(0, -1, 0),
           wall);
    // Tiles of 2 by 2 start at x -5, -3, -1, 1 and 3, with five rows along z, so 25 quads cover
    // the floor. The float counter holds whole numbers here, which keeps the end test exact; a
    // step that rounds could add or drop a row.
    for (int x = -5; x < 5; x += 2)
        for (float z = z0; z < z1; z += 2.0f)
            s.Quad(EkCoord3d(float(x), 0, z), EkCoord3d(float(x + 2), 0, z), EkCoord3d(float(x + 2), 0, z + 2),
                   EkCoord3d(float(x), 0, z + 2), EkCoord3d(0, 1, 0), floor, 0.5f, 0.5f);
    return s.Finish(w);
}

EkMesh* BoxMesh(EkWorld* w, const char* name, const EkCoord3d& half, EkMaterial* m)
{
    MeshBuilder b(name);
    b.Box(EkCoord3d(), half, m);
    return b.Finish(w);
}

} // namespace

bool WriteFixtureTextures(const char* dir)
{
    uint32_t colour = 0xff204060u;
    for (const char* name : kTextures) {
        // Stops at the first failure; textures written before it stay in the folder.
        if (!WriteTexture(dir, name, colour))
            return false;
        // Gives each texture its own colour and leaves the alpha byte at ff. The sum carries
        // between bytes: wall is ff204060, floor ff306090, and glow ff60c120, where blue f0 + 30
        // ran over into green.
        colour += 0x00102030u;
    }
    return true;
}

// Expects a fresh world: it adds rooms, materials and meshes without clearing what is there, so a
// second call would add them again.
void BuildFixtureWorld(EkWorld* w, GtTextureGroup* g)
{
    w->name.SetName("fixture");
    w->name.SetPrefix("fx");
    w->SetFog(true, 2.0f, 50.0f, EkColorFlt(0.1f, 0.2f, 0.3f));
    EkRoom* hall = w->CreateRoom();
    hall->name.SetName("hall");
    hall->SetFog(true, 1.0f, 30.0f, EkColorFlt(0.5f, 0.5f, 0.5f));
    EkRoom* den = w->CreateRoom();
    den->name.SetName("den");

    EkMaterial* wall = scenekit::Material(w, "wall", Tex(g, "wall"), 1, true, EkColorFlt(0.3f, 0.3f, 0.3f), 3);
    wall->texture2 = Tex(g, "detail");
    wall->kindParams[0] = 0.25f;
    wall->kindParams[1] = 2.0f;
    EkMaterial* floor = scenekit::Material(w, "floor", Tex(g, "floor"), 2, true, EkColorFlt(0.2f, 0.15f, 0.1f));
    floor->diffuseColor = EkColorFlt(0.9f, 0.8f, 0.7f);
    EkMaterial* glass = scenekit::Material(w, "glass", nullptr, 0, false, EkColorFlt(0.6f, 0.7f, 0.9f), 5);
    glass->alpha = GT_ALPHA_BLEND;
    glass->alphaValue = 0.4f;
    glass->fog = 1;
    EkMaterial* chrome = scenekit::Material(w, "chrome", nullptr, 1, true);
    chrome->envMap = Tex(g, "chrome");
    EkMaterial* painted = scenekit::Material(w, "painted", nullptr, 0, true);
    painted->alpha = GT_ALPHA(4);
    // DumpWorld lists materials with their names, so folding this one into "portal" would change
    // the text although no mesh here uses it.
    scenekit::Material(w, "unused", nullptr, 0, false); // equal to "portal" but for the name
    EkMaterial* portalMat = scenekit::Material(w, "portal", nullptr, 0, false);

    // The shells meet at z 5, where the hall's far opening and the den's near one line up. One
    // doorway mesh then serves two portals, one for each direction, both at (0, 1, 5), the middle
    // of the opening.
    scenekit::Place(Shell(w, "hall_shell", -5.0f, false, true, wall, floor), hall, EkCoord3d());
    scenekit::Place(Shell(w, "den_shell", 5.0f, true, false, wall, floor), den, EkCoord3d());
    EkMesh* doorway = scenekit::PortalMesh(w, "doorway", 2.0f, 2.0f, portalMat);
    scenekit::PlacePortal(doorway, hall, den, EkCoord3d(0, 1, 5), EkCoord3d(0, 0, 1));
    scenekit::PlacePortal(doorway, den, hall, EkCoord3d(0, 1, 5), EkCoord3d(0, 0, -1));

    // Furniture: a turned table with a glass top, a movable crate.
    MeshBuilder tableB("table");
    tableB.Box(EkCoord3d(0, 0.5f, 0), EkCoord3d(1, 0.05f, 0.6f), glass);
    tableB.Box(EkCoord3d(0, 0.25f, 0), EkCoord3d(0.1f, 0.25f, 0.1f), chrome);
    EkObject* table = scenekit::Place(tableB.Finish(w), hall, EkCoord3d(2, 0, 2), EkCoord3d(1, 0, 1));
    EkObject* crate = scenekit::Place(BoxMesh(w, "crate", EkCoord3d(0.3f, 0.3f, 0.3f), floor), hall,
                                      EkCoord3d(-3, 0.3f, -3), EkCoord3d(0, 0, 1), false);
    crate->CreateDynamicBsp(false);

    // Paints of every kind, with alpha.
    MeshBuilder signB("sign");
    for (int i = 0; i < 3; ++i)
        signB.Tri(EkCoord3d(float(i), 1, 0), EkCoord3d(float(i) + 1, 1, 0), EkCoord3d(float(i), 2, 0),
                  EkCoord3d(0, 0, 1), painted);
    EkMesh* sign = signB.Finish(w);
    // The loop above adds three triangles, one for each paint class, and they are fetched here in
    // the order they were added. The four bytes of 10203040 all differ, so swapped channels show
    // in the dump.
    sign->GetPolygon(0)->SetPaint(new EkPolyPaintFlat(EkColorInt(0x80ff8040u)));
    sign->GetPolygon(1)->SetPaint(new EkPolyPaintTri(EkColorInt(0x10203040u), EkColorInt(0xff000000u),
                                                     EkColorInt(0x7f7f7f7fu)));
    sign->GetPolygon(2)->SetPaint(new EkPolyPaintTriF(EkColorFltA(0.1f, 0.2f, 0.3f, 0.25f),
                                                      EkColorFltA(1, 1, 1, 1), EkColorFltA(0, 0.5f, 1, 0.75f)));
    scenekit::Place(sign, den, EkCoord3d(-2, 0, 12));

    // A backdrop in the world's own room and a hidden, ranged mesh.
    MeshBuilder skyB("sky");
    skyB.Box(EkCoord3d(), EkCoord3d(50, 50, 50), wall, true, 25.0f);
    skyB.Mesh().SetBackdrop();
    scenekit::Place(skyB.Finish(w), w, EkCoord3d());
    MeshBuilder ghostB("ghost");
    ghostB.Box(EkCoord3d(), EkCoord3d(0.2f, 0.2f, 0.2f), glass);
    ghostB.Mesh().visible = false;
    ghostB.Mesh().rangeEnabled = true;
    ghostB.Mesh().rangeMin = 1.0f;
    ghostB.Mesh().rangeMax = 20.0f;
    ghostB.Mesh().SetVampireMode(EK_VAMPIRE_ONLY_IN_PASS, false);
    scenekit::Place(ghostB.Finish(w), den, EkCoord3d(3, 1, 12));

    // A mesh with two limbs, its template tree and an instance.
    MeshBuilder armB("arm");
    armB.Box(EkCoord3d(0.5f, 0, 0), EkCoord3d(0.5f, 0.1f, 0.1f), chrome);
    EkMesh* arm = armB.Finish(w);
    EkNull* elbow = scenekit::TemplateNull(w, "elbow", EkCoord3d(1, 0, 0), arm);
    EkNull* wrist = scenekit::TemplateNull(w, "wrist", EkCoord3d(0.5f, 0, 0), elbow);
    // The order of these calls sets the limb numbers, counted from 1: elbow is limb 1 and wrist
    // limb 2, the numbers the vertices get below.
    arm->AddLimb(elbow);
    arm->AddLimb(wrist);
    // The box runs along x from 0 to 1, so its vertices at x 0 go to limb 1 and those at x 1 to
    // limb 2.
    for (int i = 0; i < arm->GetNbVertices(); ++i)
        arm->GetVertex(i)->limb = arm->GetVertex(i)->x > 0.5f ? 2 : 1;
    arm->radius = arm->CalcSphere();
    arm->RecalcVertexNormals();
    EkNamedSrtNode* armInstance = arm->blueprint->MakeInstance(den, true);
    armInstance->localPos = EkCoord3d(0, 1, 10);
    armInstance->NotifyChange();

    // Templates: a null with user bytes and a light with a light map under a
    // rig null.
    EkNull* marker = scenekit::TemplateNull(w, "marker", EkCoord3d(0, 1, 0), nullptr);
    // The zero in the middle makes the length matter: a copy that stopped there, as at the end of
    // a string, would keep 3 of the 5 bytes.
    const char bytes[] = {1, 2, 3, 0, 5};
    marker->SetUserData(bytes, sizeof bytes);
    EkNull* rig = scenekit::TemplateNull(w, "rig", EkCoord3d(0, 3, 0), nullptr);
    EkLight* lampTpl = new EkLight;
    lampTpl->name.SetName("lamp_tpl");
    lampTpl->localPos = EkCoord3d(0, 3.5f, 0);
    lampTpl->range = 12.0f;
    lampTpl->SetLightMap(Tex(g, "glow"), GT_ALPHA_ADD);
    lampTpl->MakeBlueprint(w);
    lampTpl->SetParent(rig);
    // Goes with each SetParent in this function: the node that gained a child has its noDescend
    // cleared.
    rig->noDescend = false;

    // Interactive scenery: a door under a turned null, a light switch.
    EkNull* door = scenekit::PlaceNull(hall, "door1", EkCoord3d(-1, 0, 4.9f), EkCoord3d(1, 0, 0));
    std::vector<char> rec = scenekit::PlacementRecord("IaDoor", "90");
    door->SetUserData(rec.data(), int(rec.size()));
    EkObject* slab = scenekit::Place(BoxMesh(w, "door", EkCoord3d(1, 1, 0.05f), floor), hall, EkCoord3d(0, 1, 4.9f),
                                     EkCoord3d(0, 0, 1), false);
    slab->SetParent(door);
    door->noDescend = false;
    EkNull* leg = scenekit::PlaceNull(hall, "leg", EkCoord3d(2.5f, 0.2f, 2.5f));
    leg->limb = 0;
    leg->SetParent(table);
    table->noDescend = false;
    EkNull* start = scenekit::PlaceNull(den, "start0", EkCoord3d(0, 1.5f, 10), EkCoord3d(0, 0, -1));
    start->limb = 7;

    // Lights: a spot with lens values in the hall, a plain one in the den.
    EkLight* hallLamp = scenekit::PlaceLight(hall, "hall_lamp", EkCoord3d(0.2f, 3.5f, 0.3f), EkColorFlt(1, 0.9f, 0.8f),
                                             0.9f, 1.0f, 14.0f);
    hallLamp->innerCone = 0.4f;
    hallLamp->outerCone = 0.9f;
    hallLamp->spotDirection = EkCoord3d(0, -1, 0);
    hallLamp->starSize = 2.0f;
    hallLamp->starIntensity = 0.5f;
    hallLamp->glowSize = 3.0f;
    hallLamp->flareIntensity = 0.25f;
    scenekit::PlaceLight(den, "den_lamp", EkCoord3d(-0.3f, 3.0f, 10.1f), EkColorFlt(0.8f, 0.8f, 1), 1.0f, 0.0f,
                         FLT_MAX);

    // Scale: a plinth scaled by 2 that moves (a dynamic BSP), a vase on it
    // scaled by 2 again, and an axis-turned null of scale 3 over a marker.
    EkObject* plinth = scenekit::Place(BoxMesh(w, "plinth", EkCoord3d(0.25f, 0.25f, 0.25f), floor), den,
                                       EkCoord3d(3, 0.5f, 8), EkCoord3d(1, 0, 1), false);
    // Half extent 0.25 times 2 is 0.5, so with its centre at y 0.5 the plinth stands on the floor
    // and reaches up to y 1.
    plinth->localRot.ScaleBy(2.0f);
    plinth->NotifyChange();
    plinth->CreateDynamicBsp(false);
    EkObject* vase = scenekit::Place(BoxMesh(w, "vase", EkCoord3d(0.1f, 0.2f, 0.1f), glass), den,
                                     EkCoord3d(3, 1.5f, 8), EkCoord3d(0, 0, 1), false);
    // Scaled by 4 while it has no parent yet. That is twice the plinth's 2, which leaves a factor
    // of 2 relative to the plinth.
    vase->localRot.ScaleBy(4.0f);
    vase->NotifyChange();
    vase->SetParent(plinth);
    plinth->noDescend = false;
    EkNull* beacon = scenekit::PlaceNull(den, "beacon", EkCoord3d(-3, 2, 8));
    beacon->SetAxisRotation();
    beacon->axisRot.y = 0.5f;
    // The scale goes into nodeScale here, while the plinth and the vase have theirs in localRot,
    // so the scene holds both ways of scaling a node.
    beacon->nodeScale = 3.0f;
    beacon->NotifyChange();
    EkNull* tip = scenekit::PlaceNull(den, "tip", EkCoord3d(-3, 3, 8.5f));
    tip->SetParent(beacon);
    beacon->noDescend = false;

    // A barrel renamed after placing, moving in the world's own room.
    EkObject* barrel = scenekit::Place(BoxMesh(w, "barrel", EkCoord3d(0.3f, 0.5f, 0.3f), floor), w,
                                       EkCoord3d(0, 10, 0), EkCoord3d(0, 0, 1), false);
    barrel->name.SetName("floating_barrel");
    barrel->CreateDynamicBsp(false);

    // These work over the whole world and so follow the last placement; the vertex colours also
    // need the lights to be there.
    w->CreateAllStaticBsp();
    w->CreateAllPortalBsp();
    w->VertexPaint(true);
}

} // namespace scenetest
