#pragma once
#include "ek/scene/lights/EkProjector.h"

#include <memory>
#include <string>

class EkNamedSrtNode;
class EkRoom;
class EkTexLayerReference;
class GtTexture;
class GtTextureGroup;
class GtTextureReference;

// One sticker on the multiplayer preview: the player's picture from
// "User\Save\Stickers" projected onto the model at a sticker node and
// painted into texture layers of its polygons. The layers lie on the model
// and the projector in the view's room: delete the sticker before either.
class GuiSticker {
public:
    // How the node's frame is turned before projecting: the depth axis is
    // always reversed (the projector looks into the surface); the sides too,
    // or only the vertical one, or only the horizontal one, so that the
    // picture reads right on each place.
    enum Mirror { MIRROR_SIDES = 0, MIRROR_NONE = 1, MIRROR_VERTICAL = 2, MIRROR_HORIZONTAL = 3 };
    // The largest edge a sticker is painted with, in model units.
    static constexpr float kMaxSize = 4.0f;

    // A name that is no valid sticker name loads no picture (and paints
    // nothing).
    GuiSticker(const char* name, EkRoom* room, float size);
    // A picture held elsewhere (the paint room's slots): borrowed, it must
    // outlive the sticker.
    GuiSticker(GtTexture* picture, EkRoom* room, float size);
    ~GuiSticker();
    GuiSticker(const GuiSticker&) = delete;
    GuiSticker& operator=(const GuiSticker&) = delete;

    // Paints the picture onto the polygons facing the node's place on
    // model; nothing without a model, node, picture or a size to paint.
    void Apply(EkNamedSrtNode* model, const char* nodeName, Mirror mirror);
    // Takes the painted layers off again.
    void ReleaseLayers();

    const char* GetName() const { return m_name.c_str(); }
    float GetSize() const { return m_size; }
    GtTextureReference* GetTexture() const { return m_texture; }
    // What is painted: the loaded or the borrowed picture, null without.
    GtTexture* GetPicture() const;
    int CountLayers() const;
    // The painted layers, the last painted first.
    const EkTexLayerReference* GetLayers() const { return m_layers; }
    const EkProjector& GetProjector() const { return m_projector; }

private:
    std::unique_ptr<GtTextureGroup> m_textures;
    GtTextureReference* m_texture = nullptr; // m_textures'
    GtTexture* m_borrowed = nullptr;
    EkProjector m_projector;
    // The layers the projector painted, in the list the scene's painter
    // hands out; ReleaseLayers gives them back.
    EkTexLayerReference* m_layers = nullptr;
    float m_size;
    std::string m_name;
};
