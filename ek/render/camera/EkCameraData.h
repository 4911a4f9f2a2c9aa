#pragma once
#include "ek/render/clip/EkClipWnd.h"
#include "ek/render/camera/EkLinkSort.h"
#include "ek/scene/math/EkColorFlt.h"

#include <cstdint>

class EkClippingRect;
class EkDistClip;
class EkFog;
class EkRenderList;
class EkXRay;
class GtScreen;

// The camera's public data block: the projection, the per-pass flags and
// the standing links of its clip chain. Other code reads and writes these
// fields directly; the derived values are set by EkCamera::Render.
class EkCameraData {
public:
    GtScreen* screen = nullptr;
    EkLinkSort sort;
    float farCornerDist = 0.0f;   // eye to the farthest viewport corner on the far plane
    float focal = 0.0f;           // focal length in pixels
    float invNear = 0.0f;         // 1 / nearDist
    float projScale = 0.0f;       // focal / nearDist
    float farOverNear = 0.0f;     // farDist / nearDist
    float halfInvDiagonal = 0.0f; // 0.5 / length of the viewport diagonal
    float invFar = 0.0f;          // 1 / farDist in force (changes per portal depth)
    float windowWidth = 0.0f;     // window.x1 - window.x0
    bool mirrorParity = false;    // an odd number of mirrors lies before the room drawn
    bool inPortal = false;        // the room drawn is seen through a portal or mirror
    bool mirrorPass = false;      // ... through a mirror
    bool withWorld = true;        // the world's own room is drawn with the room
    EkRenderList* renderList = nullptr; // of the room pass under way
    float roll = 0.0f;
    float nearDist = 1.0f;
    float farDist = 100.0f;
    float fov = 90.0f;            // horizontal, degrees
    float centreX = 0.5f;         // projection centre, screen pixels
    float centreY = 0.5f;
    EkClipWnd window;             // viewport, screen pixels
    uint32_t passCount = 0;       // stamps materials and textures per drawing pass
    EkClippingRect* clipRect = nullptr; // owned by the camera
    EkDistClip* distClip = nullptr;     // owned; head of the chain
    EkXRay* xRay = nullptr;             // owned
    EkFog* visibleFogs = nullptr;       // fog volumes made visible this frame
    EkColorFlt ambient{1.0f, 1.0f, 1.0f};
};

// Counters of the camera's work.
class EkCameraStat {
public:
    uint32_t triangleCount = 0; // triangles drawn, counted before the clip chain drops any
};
