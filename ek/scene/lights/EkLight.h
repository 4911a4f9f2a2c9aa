#pragma once
#include "ek/render/device/GtTypes.h"
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/file/EkLoadableEntity.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"

#include <cstdint>

class EkLensFlare;
class EkMaterial;
class EkObject;
class EkWorld;
class GtTexture;

// A point or spot light of a room. Static objects are lit once by baking
// (PaintRoom writes lit colours into the paints of their mesh polygons,
// optionally with shadow rays through the rooms' BSPs); the renderer lights
// moving objects every frame with the same rule (LitPoint).
//
// Built on the stack and moved into a room with AddToRoom; a light made
// into a blueprint is cloned into rooms instead.
class EkLight : public EkNamedSrtNode, public EkLoadableEntity {
public:
    EkBlueprint* blueprint; // owned
    EkLight* next;          // the room's light list
    EkLight* prev;
    float rangeFactor;      // 1 / (range - inner range), set by PaintRoom
    float coneFactor;       // 1 / (outer cone - inner cone), set by PaintRoom
    EkCoord3d spotDirCamera; // set by GetCameraRelation
    uint32_t spare[2];      // carried along, never read
    GtTexture* lightMap;
    EkMaterial* lightMapMaterial; // "LightMap" world material; owned
    EkColorFlt color;
    float intensity;        // baking clamps it to at most 1
    float innerRange;       // full strength up to here
    float range;            // no light from here on; FLT_MAX: unlimited
    bool paintsVertices;    // takes part in baking
    bool on;
    bool distantFlare;      // lens effect even outside the depth range
    EkLensFlare* lensFlare; // shared flare of the world
    float starSize;
    float starIntensity;
    float glowSize;
    float flareIntensity;
    EkCoord3d spotDirection; // in the light's own space
    float innerCone;        // radians; an outer cone of pi or more: no spot
    float outerCone;

    EkLight();
    ~EkLight() override;

    // 0 for a template; otherwise leaves any room, joins the front of r's
    // light list, makes the light-map material when needed and returns 1.
    int AttachToRoom(EkRoom* r);
    // The move idiom: a new light takes every member of this one and is
    // attached to r; this one is reset. A template is cloned instead.
    EkLight* AddToRoom(EkRoom* r);
    // A new light in r with this light's values, at its world placement.
    EkLight* Clone(EkRoom* r);
    // NULL drops the light-map material; an existing material only changes
    // its texture; otherwise a light in a room gets a new "LightMap"
    // material with that blend mode.
    void SetLightMap(GtTexture* texture, GT_ALPHA alpha);
    // Only for a light in no room; NULL otherwise.
    EkBlueprint* MakeBlueprint(EkWorld* w);
    bool IsSpot() const { return outerCone < 3.1415927f; }

    void SetRoom(EkRoom* r, bool recurse) override;
    void Hide(bool recurse) override;
    void Unhide(bool recurse) override;
    void CreateLoadedEntity(EkLoadedScene* scene, int reference) override;
    EkSrtNode* Duplicate(EkSrtNode* newParent, bool recurse, const char* suffix) override;
    bool IsObject() override { return false; }
    bool IsNull() override { return false; }
    bool IsLight() override { return true; }
    EkBlueprint* GetBlueprint() override { return blueprint; }
    // (range - d) x range factor for a limited range beyond the inner
    // range, else 1.
    virtual float GetAttenuationAtDist(float d);

    // Its strength at a point is asked about its cone: an inner cone of pi
    // or more lights all round.
    bool LimitedByCone() const { return innerCone < 3.1415927f; }
    // Brings `relation` up to date as the light in the camera's frame and,
    // for a spot light whose relation changed, the spot direction too.
    // Asked for every lit vertex: a current relation returns at once.
    void GetCameraRelation(EkSrtNode* camera)
    {
        if (camera && RelationCurrent(camera))
            return;
        UpdateCameraRelation(camera);
    }
    // Applies this light to acc by the screen rule: point, normal and the
    // light's position (the translation of `relation`) in one space.
    void LitPoint(const EkCoord3d& point, const EkCoord3d& normal, EkColorFlt& acc);
    // Bakes the light into the static objects of room and, for the light's
    // own room unless noPortals, of the rooms directly behind its portals.
    void PaintRoom(EkRoom* room, bool shadows, bool noPortals);

protected:
    friend class EkWorld;

    void ResetMembers();
    void UpdateCameraRelation(EkSrtNode* camera);
    void DetachFromRoom();
    // Drops the lit paints of the static objects of the list from `first`.
    static void ClearPaint(EkObject* first);
    void PaintObject(EkObject* object, bool shadows, bool noPortals);

private:
    void CopyValuesFrom(const EkLight& o);
    void MakeLightMapMaterial(GT_ALPHA alpha);
    void DeleteLightMapMaterial();
    // The corner may receive this light: in range and, with shadows, seen
    // from the light through the rooms.
    bool CornerVisible(const EkCoord3d& corner, EkObject* object, bool noPortals);
};
