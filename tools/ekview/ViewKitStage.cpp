// The viewer's staging of a scene: a model framed by the camera, default
// lights for scenes without any, doors swung open, and the tour through the
// rooms with the aircraft flying in them.
#include "ViewKit.h"

#include "Tour.h"

#include "ek/render/device/GtScreen.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/mesh/EkVertex.h"
#include "ek/scene/nodes/EkWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace viewkit {

namespace {

constexpr float kPi = 3.14159265f;
// The tour's speed in world units a second, how far ahead along the flight
// the camera looks, and the steepest it looks up or down.
constexpr float kTourSpeed = 4.0f;
constexpr float kLookAhead = 5.0f;
constexpr float kMaxPitch = 0.2f;
// The longest step the camera takes between frames without tracing its way.
constexpr float kTourStep = 0.5f;

EkCoord3d Unit(const EkCoord3d& v)
{
    const float len = std::sqrt(v.LengthSq());
    return len > 0.0f ? v * (1.0f / len) : EkCoord3d(0, 0, 1);
}

EkLight* AddLight(EkRoom* room, const EkCoord3d& pos, float intensity)
{
    EkLight temp;
    temp.name.SetName("ekview_light");
    temp.localPos = pos;
    temp.color = EkColorFlt(1.0f, 1.0f, 1.0f);
    temp.intensity = intensity;
    temp.innerRange = 0.0f;
    temp.range = FLT_MAX;
    temp.paintsVertices = false;
    temp.NotifyChange();
    return temp.AddToRoom(room);
}

} // namespace

bool Viewer::FrameModel()
{
    if (!world)
        return false;
    if (!world->objects && scene) {
        // The game shows a model by its "thirdperson" blueprint; other
        // scenes show whatever they hold, side by side along x.
        std::vector<EkBlueprint*> shown;
        EkBlueprint* third = scene->GetBlueprintByName("thirdperson");
        if (third && third->GetNode() && !third->GetNode()->parent && (third->GetMesh() || third->GetNull())) {
            shown.push_back(third);
        } else {
            for (EkBlueprint* b = world->GetNextBlueprint(nullptr); b; b = world->GetNextBlueprint(b))
                if (b->GetNode() && !b->GetNode()->parent && (b->GetMesh() || b->GetNull()))
                    shown.push_back(b);
            std::reverse(shown.begin(), shown.end()); // the list is newest first
        }
        float x = 0.0f;
        for (EkBlueprint* b : shown) {
            EkNamedSrtNode* n = b->MakeInstance(world, true);
            if (!n)
                continue;
            EkCoord3d hi(-FLT_MAX, -FLT_MAX, -FLT_MAX), lo(FLT_MAX, FLT_MAX, FLT_MAX);
            n->CalcBox(hi, lo, true, true);
            if (hi.x < lo.x)
                continue;
            const float width = hi.x - lo.x;
            n->localPos.x += x - lo.x;
            n->NotifyChange();
            x += width * 1.25f;
        }
    }
    EkCoord3d mn, mx;
    if (!RoomBounds(world, &mn, &mx)) {
        error = "the scene has no rooms and nothing to show (no objects, no blueprints)";
        return false;
    }
    const EkCoord3d centre = (mn + mx) * 0.5f;
    const float radius = std::fmax(std::sqrt((mx - mn).LengthSq()) * 0.5f, 0.01f);
    // From in front (the models' noses point along -z), to the left and
    // above; as close as keeps every visible vertex inside 85% of the view.
    const EkCoord3d back = Unit(EkCoord3d(-0.55f, 0.4f, -1.0f)), view = back.Negate();
    const EkCoord3d right = Unit(EkCoord3d(0, 1, 0).Cross(view)), up = view.Cross(right);
    const float tanX = std::tan(camera.fov * kPi / 360.0f) * 0.85f;
    const float aspect = screen ? float(screen->height) / float(screen->width) : 0.75f;
    const float tanY = tanX * aspect;
    float distance = radius * 0.1f;
    for (EkObject* o = world->objects; o; o = o->nextInRoom) {
        if (!o->visible || !o->mesh)
            continue;
        o->GetWorldRelation();
        for (EkVertex* v = o->mesh->vertexList; v; v = v->next) {
            const EkCoord3d d = v->GetPos().Transform(o->world) - centre;
            // The point's depth is distance + d . view; its sides must fit.
            distance = std::fmax(distance, std::fabs(d.Dot(right)) / tanX - d.Dot(view));
            distance = std::fmax(distance, std::fabs(d.Dot(up)) / tanY - d.Dot(view));
        }
    }
    const EkCoord3d eye = centre + back * distance;
    camera.SetClippingDist(std::fmax(distance - radius * 1.5f, distance * 0.02f), distance + radius * 4.0f);
    return PlaceAt(eye, centre, nullptr);
}

bool Viewer::AddDefaultLight()
{
    if (!world)
        return false;
    for (EkRoom* r = world; r; r = r == world ? world->GetFirstRoom() : r->GetNextRoom())
        if (r->lights)
            return false;
    camera.GetWorldRelation();
    const EkSRT& view = camera.world;
    const EkCoord3d right = Unit(view.row0), up = Unit(view.row1), ahead = Unit(view.row2);
    // Lights of the world's own room reach every room.
    AddLight(world, view.pos + (up - right + ahead * 0.3f) * 3.0f, 0.9f);
    AddLight(world, view.pos + (right * 2.0f - up + ahead) * 3.0f, 0.35f);
    return true;
}

int Viewer::OpenDoors()
{
    int opened = 0;
    for (EkNull* n = world ? world->GetNextGlobalNull(nullptr) : nullptr; n; n = world->GetNextGlobalNull(n)) {
        // Placed scenery: "INS3", the type name in 128 bytes, then its
        // parameters as text; a door's is the angle it opens by.
        if (n->userDataSize < 132 || !n->userData || std::memcmp(n->userData, "INS3", 4) != 0 ||
            std::strncmp(n->userData + 4, "IaDoor", 128) != 0)
            continue;
        const std::string parameters(n->userData + 132, size_t(n->userDataSize - 132));
        const char* text = parameters.c_str();
        char* end = nullptr;
        float degrees = std::strtof(text, &end);
        if (end == text || !std::isfinite(degrees))
            degrees = 90.0f;
        const float a = std::fmax(-180.0f, std::fmin(180.0f, degrees)) * kPi / 180.0f;
        // The door's leaf runs along its x axis from the hinge; it swings
        // towards the side its z axis faces.
        EkMatrixRot m;
        n->GetRotation(m);
        const EkCoord3d x = m.row0, z = m.row2;
        m.row0 = x * std::cos(a) + z * std::sin(a);
        m.row2 = z * std::cos(a) - x * std::sin(a);
        n->SetMatrixRotation();
        n->localRot = m;
        n->NotifyChange();
        ++opened;
    }
    return opened;
}

bool Viewer::StartTour(bool aircraft, std::vector<std::string>* warnings)
{
    delete tour;
    tour = new Tour;
    if (!world || !tour->Build(world)) {
        error = "the scene has no rooms to tour";
        return false;
    }
    OpenDoors();
    if (aircraft) {
        const std::vector<std::string> models = FindModels(packages);
        WatchTextures([&] { return fleet.Launch(world, textures, models, tour->Rooms(), warnings) > 0; });
    }
    camera.SetRoom(tour->Start());
    camera.localPos = tour->At(0.0f);
    camera.NotifyChange();
    tourAt = 0.0f;
    Follow(0.0f);
    return true;
}

float Viewer::TourSeconds() const { return tour ? tour->Length() / kTourSpeed : 0.0f; }

void Viewer::Follow(float seconds)
{
    if (!tour)
        return;
    const float length = tour->Length();
    const float s = seconds * kTourSpeed;
    // The camera finds its room by passing the portals on its way, so it
    // moves along the flight in short steps however far it jumps (at most
    // once round).
    float from = tourAt;
    if (s - from > length)
        from = s - std::fmod(s - from, length);
    else if (s < from)
        from = s;
    for (float at = from + kTourStep; at < s; at += kTourStep)
        camera.SetPosAndTracePortals(tour->At(at), 0.1f);
    tourAt = s;
    const EkCoord3d pos = tour->At(s);
    camera.SetPosAndTracePortals(pos, 0.1f);
    // Partly along the flight, more at what the flight looks at, which
    // turns more slowly than the flight does.
    const EkCoord3d look = Unit(tour->At(s + kLookAhead) - pos) * 0.4f + Unit(tour->FocusAt(s) - pos) * 0.6f;
    const float pitch = std::atan2(look.y, std::sqrt(look.x * look.x + look.z * look.z));
    camera.SetAxisRotation();
    camera.axisRot.Set(std::fmax(-kMaxPitch, std::fmin(kMaxPitch, pitch)), std::atan2(look.x, look.z), 0.0f);
    camera.NotifyChange();
    fleet.Fly(seconds);
}

} // namespace viewkit
