#pragma once
#include "ek/render/camera/EkCameraData.h"
#include "ek/render/device/GtTypes.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkSRT.h"
#include "ek/scene/nodes/EkSrtNode.h"
#include "ek/scene/util/EkArena.h"

class EkObject;
class EkRenderList;
class EkRoom;
class EkScreenClip;
class EkSpriteTemplate;
class EkTempSprite;
class EkWorld;
struct EkSplineData;

// A scene node that looks into a world of rooms and draws it onto a screen.
// Camera space: x right, y up, z forward (the node's rows 0, 1, 2); screen
// x grows right and y down. A camera-space point at z >= nearDist has
// w = nearDist / z and lands at (x projScale w + centreX,
// centreY - y projScale w); w is the depth the screen receives.
//
// Use: SetScreen, SetClippingDist and SetFov, SetWindow then SetCentre,
// SetRoom or SetWorld; each frame place the node (then NotifyChange) and
// call Render. ScalePoint, RenderLine and DrawLine draw overlays after
// Render with the values it computed.
class EkCamera : public EkSrtNode, public EkCameraData, public EkCameraStat {
public:
    bool centreSet = false;
    bool windowSet = false;
    bool hasPrevFrame = false;
    EkSRT prevFrame; // world transform of the frame before
    EkSRT frame;     // world transform of this frame
    bool showNormals = false;     // debug: lit vertices draw their normals
    bool shadowModes[3] = {false, false, false}; // kept for the world container's console
    bool portalsOn = true;        // room passes recurse into portals and mirrors
    bool distanceRangesOn = true; // objects with a distance range are drawn by range
    bool lightMapsOn = true;      // dynamic lights paint light maps
    int maxPortalDepth = 2;       // room passes recurse while the depth is below this
    // The frame's per-object light records (EkAffectingLight): taken back
    // whole when the next frame starts.
    EkArena lightRecords;
    // The same records packed for the lit vertices (EkVertexLights), one
    // pack per object and pass at most: taken back with the records.
    EkArena lightPacks;

    EkCamera();
    ~EkCamera() override;

    void SetScreen(GtScreen* s) { screen = s; }
    // Ignored for NULL or a room of no world.
    void SetRoom(EkRoom* r);
    // The node's own form (a room for the node and, with recurse, its
    // children) stays callable beside the camera's.
    using EkSrtNode::SetRoom;
    void SetWorld(EkWorld* w);
    // Forgets the room: Render then draws nothing.
    void Reset();
    void SetClippingDist(float nearD, float farD);
    // Degrees; clamped to 1..175 when used.
    void SetFov(float degrees) { fov = degrees; }
    int SetCentre(float x, float y);
    // 0 and nothing changed unless x1 > x0 and y1 > y0.
    int SetWindow(float x0, float y0, float x1, float y1);
    void SetAmbient(const EkColorFlt& c) { ambient = c; }
    // Turns the camera toward a world point (axis-rotation mode only); the
    // caller calls NotifyChange.
    void PointAt(const EkCoord3d& target, float rollAngle);
    // Draws the frame: the camera's room, the rooms seen through its portals
    // and mirrors, then the lens stars and flares.
    void Render(bool withWorldRoom);
    // A world point to screen x, y and w in place; 0 (the point left in
    // camera space) when it lies nearer than nearDist.
    int ScalePoint(EkCoord3d& p);
    // A line with depth test and write through the screen's RenderLine;
    // colours 0xAARRGGBB. With project the ends are camera space (clipped
    // at the near and far planes and projected), else screen x, y, depth;
    // with transform they are world points first.
    void RenderLine(const EkCoord3d& a, const EkCoord3d& b, int colourA, int colourB, bool project, bool transform);
    // The same through the screen's DrawLine, leaving render state and
    // material alone.
    void DrawLine(const EkCoord3d& a, const EkCoord3d& b, int colourA, int colourB, bool project, bool transform);
    // Streak of a world point from its place in the previous frame's view
    // to this one's; p becomes its camera-space position.
    void RenderPointMB(EkCoord3d& p, int colour);
    // Moves the camera and follows the portals it passes; true when the
    // room changed.
    bool SetPosAndTracePortals(const EkCoord3d& pos, float radius);
    EkCameraData* GetCameraData() { return this; }
    // NULL for a NULL camera.
    static EkCameraData* GetCameraData(EkCamera* camera) { return camera; }
    // The camera whose data block this is.
    static EkCamera* FromData(void* data) { return static_cast<EkCamera*>(static_cast<EkCameraData*>(data)); }

protected:
    // Clips a screen-space segment to the window; 0 when nothing is left.
    int ClipLineToRect(EkCoord3d& a, EkCoord3d& b);
    // Temporary sprites along a segment / a curve, split in halves while a
    // piece looks longer than its size from the eye.
    void CreateTempSprite(EkTempSprite*& list, EkRoom* r, EkSpriteTemplate* t, const EkCoord3d& start,
                          const EkCoord3d& delta, const EkColorFltA& colour, const EkColorFltA& colourDelta, float size,
                          float sizeDelta);
    bool CreateTempSprite(EkTempSprite*& list, EkRoom* r, EkSpriteTemplate* t, const EkSplineData& curve, float t0,
                          float t1, const EkColorFltA& colour, const EkColorFltA& colourDelta, float size,
                          float sizeDelta, int passOn);
    // One room pass (see EkCameraRoom.cpp) and the layer-polygon pass.
    void RenderRoom(EkRoom* r, EkScreenClip* clip, int drawBackdrops, int depth);
    void RenderLayerPolys(EkRenderList& list);

private:
    void Line(const EkCoord3d& a, const EkCoord3d& b, int colourA, int colourB, bool project, bool transform,
              bool withState);
    void DrawLensEffects();
    // Room pass parts.
    // A new drawing pass of the list: the clip chain ends at the screen, the
    // render state is set, the pass is stamped and the buckets are empty.
    void StartDrawing(EkRenderList& list, GT_RS state);
    void DrawBuckets(EkRenderList& list, bool backdrop);
    void RenderPortals(EkRoom* r, EkScreenClip* clip, EkRenderList& list, int depth);
    void DrawMirrorSurfaces(EkRoom* r, EkRenderList& list);
    void AddSpriteLines(EkRoom* r, EkRenderList& list);
    void LinkPassChain(EkRoom* r, EkRenderList& list);
    void LinkClipChain(EkScreenClip* clip);
    // The eye lies in the opening of the portal object: within a hair of
    // one of its triangles' planes, inside that triangle. Its outline is
    // then edge-on or nearer than any near distance.
    bool EyeInOpening(EkObject* portal) const;

    // The room a pass was entered from through an opening the eye is in,
    // so that the way back is not taken the same way.
    EkRoom* openingFrom = nullptr;
};
