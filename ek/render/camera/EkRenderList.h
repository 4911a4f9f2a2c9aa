#pragma once

class EkLayerPolygon;
class EkMaterial;
class EkObject;
class EkRoom;
class EkScreenClip;
class EkSortObject;
class EkTempSprite;
class GtTexture;

// What one room pass collects: the objects in view, the opaque polygons
// bucketed by texture and material, the depth-sorted list, the layer
// polygons and the temporary sprites. Lives on the stack of the pass.
class EkRenderList {
public:
    EkObject* objects = nullptr;   // in-view ordinary objects (render-list link)
    EkObject* backdrops = nullptr; // in-view backdrop objects
    EkObject* portal = nullptr;    // the portal object just found in view
    EkRoom* rooms = nullptr;       // the pass chain (EkRoom::passNext)
    GtTexture* textures = nullptr; // textures with polygons in this pass
    EkMaterial* materials = nullptr; // untextured materials with polygons
    EkSortObject* sorted = nullptr;
    EkScreenClip* clip = nullptr;  // set by the pass
    EkLayerPolygon* layers = nullptr;
    EkTempSprite* tempSprites = nullptr;

    EkRenderList() = default;
    // Frees the pass's per-object and per-projector records, its layer
    // polygons and its temporary sprites.
    ~EkRenderList();
    EkRenderList(const EkRenderList&) = delete;
    EkRenderList& operator=(const EkRenderList&) = delete;
};
