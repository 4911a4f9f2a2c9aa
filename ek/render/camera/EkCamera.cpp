/*
 * Sets up a camera's view and draws a frame of its room, with lens effects and overlay lines on
 * top. The setters store the clip distances, window, centre and room; Render derives the
 * projection values from them, saves the node's world transform as the frame's view, runs the room
 * pass and then draws the lens effects. ScalePoint, the line calls and RenderPointMB reuse those
 * derived values, so they need a completed Render first. Line drawing goes through Line, which
 * transforms, clips in depth, projects and clips to the window, in that order.
 */
#include "ek/render/camera/EkCamera.h"

#include "ek/render/clip/EkClippingRect.h"
#include "ek/render/clip/EkDistClip.h"
#include "ek/render/camera/EkXRay.h"
#include "ek/render/device/GtScreen.h"
#include "ek/scene/lights/EkFog.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr float kPi = 3.14159265f;
// 1/255, so a colour byte of 255 becomes about 1.0 and 128 about 0.502.
constexpr float kByteToFloat = 0.003921569f;

void SetColour(GtVertex& v, int argb)
{
    const uint32_t c = uint32_t(argb);
    v.r = float((c >> 16) & 0xff) * kByteToFloat;
    v.g = float((c >> 8) & 0xff) * kByteToFloat;
    v.b = float(c & 0xff) * kByteToFloat;
    v.a = float((c >> 24) & 0xff) * kByteToFloat;
}

// A line end for the screen: screen x, y and depth w.
GtVertex LineVertex(const EkCoord3d& p, int argb)
{
    GtVertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.w = p.z;
    SetColour(v, argb);
    v.rw = v.gw = v.bw = v.aw = 0.0f;
    v.tex1 = v.tex2 = v.tex3 = GtTexCoord{0.0f, 0.0f, 0.0f, 0.0f};
    v.hasColor = v.hasAlpha = 1;
    v.depthDone = 1;
    return v;
}

// Moves the end `out` of a segment along it onto z = limit.
void ClipToDepth(EkCoord3d& out, const EkCoord3d& in, float limit)
{
    // The caller passes ends on different sides of the limit, which keeps the divisor from being
    // zero. With out.z = 0.5, in.z = 2.5 and limit = 1, t is -0.5 / -2 = 0.25, so the end moves a
    // quarter of the way toward `in`.
    const float t = (out.z - limit) / (out.z - in.z);
    out.x += (in.x - out.x) * t;
    out.y += (in.y - out.y) * t;
    out.z = limit;
}
} // namespace

EkCamera::EkCamera()
{
    SetAxisRotation();
    clipRect = new EkClippingRect(this);
    distClip = new EkDistClip(this);
    xRay = new EkXRay(this);
}

EkCamera::~EkCamera()
{
    while (visibleFogs)
        visibleFogs->UnMakeVisible();
    delete xRay;
    xRay = nullptr;
    delete clipRect;
    clipRect = nullptr;
    delete distClip;
    distClip = nullptr;
}

void EkCamera::SetRoom(EkRoom* r)
{
    if (r && r->world)
        room = r;
}

void EkCamera::SetWorld(EkWorld* w)
{
    // The world is itself passed as a room, so it is taken only if its own `world` member is set.
    SetRoom(w);
}

void EkCamera::Reset()
{
    room = nullptr;
}

void EkCamera::SetClippingDist(float nearD, float farD)
{
    nearDist = nearD;
    farDist = farD;
}

int EkCamera::SetCentre(float x, float y)
{
    centreX = x;
    centreY = y;
    centreSet = true;
    return 1;
}

int EkCamera::SetWindow(float x0, float y0, float x1, float y1)
{
    // The negated comparisons also turn away NaN. Nothing is stored before both pass, so Render
    // can divide by the window's diagonal.
    if (!(x1 > x0) || !(y1 > y0))
        return 0;
    window.x0 = x0;
    window.y0 = y0;
    window.x1 = x1;
    window.y1 = y1;
    windowSet = true;
    return 1;
}

void EkCamera::PointAt(const EkCoord3d& target, float rollAngle)
{
    if (rotationMode != ROT_AXIS)
        return;
    const EkCoord3d d = target - localPos;
    // Pitch is the height over the horizontal distance and yaw is measured from +z toward +x: an
    // offset of (1, 0, 1) gives pitch 0 and yaw pi/4.
    axisRot.x = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    axisRot.y = std::atan2(d.x, d.z);
    axisRot.z = rollAngle;
}

void EkCamera::Render(bool withWorldRoom)
{
    if (!centreSet || !windowSet || !room || !screen)
        return;
    windowWidth = window.x1 - window.x0;
    GetWorldRelation();
    screen->SetZRange(nearDist, farDist);

    // The screen angle of the world's up axis, so that camera-facing shapes
    // turn with the world when the camera rolls (0 upright, pi upside down).
    roll = std::atan2(-world.row0.y, world.row1.y);

    float f = fov;
    // Written as a negation so that a NaN angle also ends up as 1. Only the local copy is clamped;
    // `fov` keeps what the caller set.
    if (!(f >= 1.0f))
        f = 1.0f;
    if (f > 175.0f)
        f = 175.0f;
    // kPi / 360 turns degrees into half the angle in radians. A window 640 wide at 90 degrees
    // gives 320 / tan(45 degrees) = 320.
    focal = windowWidth * 0.5f / std::tan(f * kPi / 360.0f);
    invNear = 1.0f / nearDist;
    invFar = 1.0f / farDist;
    // Multiplied by w = nearDist / z this comes to focal / z. With focal 320 and nearDist 0.5 it
    // is 640; a point at x = 1, z = 2 has w = 0.25 and lands 160 pixels right of the centre.
    projScale = focal * invNear;
    farOverNear = farDist * invNear;
    const float ww = window.x1 - window.x0, wh = window.y1 - window.y0;
    halfInvDiagonal = 0.5f / std::sqrt(ww * ww + wh * wh);
    // The centre need not be the middle of the window, so the farther edge counts on each axis.
    const float mx = std::fmax(std::fabs(window.x0 - centreX), std::fabs(window.x1 - centreX));
    const float my = std::fmax(std::fabs(window.y0 - centreY), std::fabs(window.y1 - centreY));
    // The ray to the corner is sqrt(focal² + mx² + my²) long at depth focal and is scaled up to
    // farDist. For focal 320, mx 320, my 240 and farDist 100 that is about 160.
    farCornerDist = farDist * std::sqrt(focal * focal + mx * mx + my * my) / focal;

    clipRect->SetRect(&window);

    // Every other node's relation to the camera is now its camera-space
    // transform.
    CalcHashValue();
    relation = EkSRT();
    ValidateRelation(this);

    // The old view has to be copied before `frame` is overwritten, since RenderPointMB draws from
    // one to the other.
    prevFrame = frame;
    frame = world;
    hasPrevFrame = true;

    EkWorld* w = room->world;
    for (EkLensFlare* lf = w ? w->lensFlares : nullptr; lf; lf = lf->next)
        lf->DeleteEffects();

    // Every pass of the last frame has forgotten its records.
    lightRecords.Reset();
    lightPacks.Reset();
    visibleFogs = nullptr;
    mirrorParity = inPortal = mirrorPass = false;
    withWorld = withWorldRoom;

    RenderRoom(room, clipRect, 1, 0);

    // Portal passes redirect these links, so the plain chain of distance clip, window clip and
    // screen is put back before the lens effects.
    distClip->next = clipRect;
    clipRect->next = &screen->polyRender;
    screen->SetRenderState(GT_RS_NONE);
    DrawLensEffects();

    // The loop ends only because UnMakeVisible moves the head of the list on.
    while (visibleFogs)
        visibleFogs->UnMakeVisible();
}

void EkCamera::DrawLensEffects()
{
    EkWorld* w = room ? room->world : nullptr;
    for (EkLensFlare* lf = w ? w->lensFlares : nullptr; lf; lf = lf->next) {
        // Done for all effects of this flare before any of them draws, so its own stars and flares
        // are not yet on the screen.
        for (EkLensEffect* e = lf->effects; e; e = e->next)
            e->GetWBufferValue(this);
        if (lf->starMaterial) {
            screen->SetMaterial(lf->starMaterial);
            for (EkLensEffect* e = lf->effects; e; e = e->next)
                e->RenderLensStar(this);
        }
        if (lf->flareMaterial) {
            screen->SetMaterial(lf->flareMaterial);
            for (EkLensEffect* e = lf->effects; e; e = e->next)
                e->RenderLensFlare(this);
        }
        // Runs even when the flare has neither material, so no effects stay behind.
        lf->DeleteEffects();
    }
}

int EkCamera::ScalePoint(EkCoord3d& p)
{
    // Uses the node's current `world`, while the line calls use `frame`, the view saved by Render;
    // the two differ once the camera has moved.
    p = p.InverseTransform(world);
    if (p.z < nearDist)
        return 0;
    const float w = nearDist / p.z;
    p = EkCoord3d(w * projScale * p.x + centreX, centreY - projScale * p.y * w, w);
    return 1;
}

int EkCamera::ClipLineToRect(EkCoord3d& a, EkCoord3d& b)
{
    // Per edge: the value tested, the limit and whether outside lies below.
    struct Edge {
        float EkCoord3d::*coord;
        float limit;
        bool below;
    };
    const Edge edges[4] = {{&EkCoord3d::x, window.x0, true},
                           {&EkCoord3d::x, window.x1, false},
                           {&EkCoord3d::y, window.y0, true},
                           {&EkCoord3d::y, window.y1, false}};
    for (const Edge& e : edges) {
        const bool outA = e.below ? a.*e.coord < e.limit : a.*e.coord > e.limit;
        const bool outB = e.below ? b.*e.coord < e.limit : b.*e.coord > e.limit;
        // A segment passing outside a corner is caught at a later edge. In a window of 0..10,
        // (-10, 5) to (5, 20) is first cut to (0, 15) at x0, and then both ends lie beyond y1.
        if (outA && outB)
            return 0;
        if (!outA && !outB)
            continue;
        EkCoord3d& out = outA ? a : b;
        const EkCoord3d& in = outA ? b : a;
        // Exactly one end is outside here, so the divisor cannot be zero.
        const float t = (e.limit - in.*e.coord) / (out.*e.coord - in.*e.coord);
        // Depth is interpolated along with x and y, which is right for w because it varies
        // linearly across the screen.
        out = in + (out - in) * t;
        // Stored exactly, so that rounding cannot leave the end just outside the edge.
        out.*e.coord = e.limit;
    }
    return 1;
}

void EkCamera::Line(const EkCoord3d& from, const EkCoord3d& to, int colourA, int colourB, bool project,
                    bool transform, bool withState)
{
    if (!screen)
        return;
    EkCoord3d a = from, b = to;
    if (transform) {
        a = a.InverseTransform(frame);
        b = b.InverseTransform(frame);
    }
    if (project) {
        // Besides saving work, this ensures that any end clipped below has its partner on the
        // other side of that plane.
        if ((a.z < nearDist && b.z < nearDist) || (a.z > farDist && b.z > farDist))
            return;
        if (a.z < nearDist)
            ClipToDepth(a, b, nearDist);
        else if (b.z < nearDist)
            ClipToDepth(b, a, nearDist);
        if (a.z > farDist)
            ClipToDepth(a, b, farDist);
        else if (b.z > farDist)
            ClipToDepth(b, a, farDist);
        // From here on the ends are screen x, y and depth, like the ends of
        // an unprojected line.
        for (EkCoord3d* p : {&a, &b}) {
            const float w = nearDist / p->z;
            *p = EkCoord3d(p->x * projScale * w + centreX, centreY - p->y * projScale * w, w);
        }
    }
    if (!ClipLineToRect(a, b))
        return;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // A line shorter than one pixel becomes a single point in the first colour, made opaque.
    if (dx * dx + dy * dy < 1.0f) {
        GtVertex v = LineVertex(a, int(uint32_t(colourA) | 0xff000000u));
        screen->DrawPoint(&v, nullptr);
        return;
    }
    // Colours go to the ends as clipped, so a cut line still runs over the full range from colourA
    // to colourB.
    GtVertex va = LineVertex(a, colourA), vb = LineVertex(b, colourB);
    if (withState) {
        screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
        GtMaterial none;
        screen->SetMaterial(&none);
        screen->RenderLine(&va, &vb);
    } else {
        screen->DrawLine(&va, &vb, nullptr);
    }
}

void EkCamera::RenderLine(const EkCoord3d& a, const EkCoord3d& b, int colourA, int colourB, bool project,
                          bool transform)
{
    Line(a, b, colourA, colourB, project, transform, true);
}

void EkCamera::DrawLine(const EkCoord3d& a, const EkCoord3d& b, int colourA, int colourB, bool project,
                        bool transform)
{
    Line(a, b, colourA, colourB, project, transform, false);
}

void EkCamera::RenderPointMB(EkCoord3d& p, int colour)
{
    if (!hasPrevFrame)
        return;
    // Taken before p is overwritten, as both positions come from the same world point.
    const EkCoord3d before = p.InverseTransform(prevFrame);
    p = p.InverseTransform(frame);
    // Alpha runs from opaque at the current position to zero at the former one, so the streak
    // fades out. Both ends are already in camera space, hence no transform.
    RenderLine(p, before, int(uint32_t(colour) | 0xff000000u), int(uint32_t(colour) & 0x00ffffffu), true, false);
}

bool EkCamera::SetPosAndTracePortals(const EkCoord3d& pos, float radius)
{
    if (!room) {
        localPos = pos;
        return false;
    }
    GetWorldRelation();
    // A copy, because the second GetWorldRelation below updates `world` after the move.
    const EkCoord3d old = world.pos;
    localPos = pos;
    NotifyChange();
    GetWorldRelation();
    EkRoom* reached = room->TracePortals(old, world.pos, radius);
    // The camera has moved even when no portal was passed; only the room stays as it was.
    if (!reached)
        return false;
    room = reached;
    return true;
}
