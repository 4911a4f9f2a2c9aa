#pragma once
#include "ek/scene/lights/EkProjector.h"

#include <string>

class EkNamedSrtNode;
class EkRoom;
class EkTexLayerReference;
class GtTextureGroup;
class GtTextureReference;

// One sticker of an aircraft: a picture of "User\Save\Stickers" projected
// onto the aircraft's skin at a named node of its model and painted into
// texture layers of the polygons there.
class AirCraftSticker {
public:
    // How the node's frame is turned before projecting: the depth axis is
    // always reversed; kSides also the two others, kVertical only Y.
    enum Mode : int { kSides = 0, kPlain = 1, kVertical = 2 };

    // The name must be a checked sticker name.
    AirCraftSticker(const char* name, EkRoom* room);
    ~AirCraftSticker();
    AirCraftSticker(const AirCraftSticker&) = delete;
    AirCraftSticker& operator=(const AirCraftSticker&) = delete;

    // Nothing without a model, node name, node or picture.
    void Paint(EkNamedSrtNode* model, const char* nodeName, float size, Mode mode);
    // Releases every painted layer.
    void Clear();
    const char* GetName() const { return m_name.c_str(); }
    bool HasTexture() const;
    int CountLayers() const;
    const EkTexLayerReference* GetLayers() const { return m_layers; }
    const EkProjector& GetProjector() const { return m_projector; }

private:
    GtTextureGroup* m_textures = nullptr;
    GtTextureReference* m_texture = nullptr;
    std::string m_name;
    EkProjector m_projector;
    EkTexLayerReference* m_layers = nullptr;
};
