/*
 * Projects a picture onto a model at a named node and keeps the texture layers this paints. The
 * picture is either loaded into a texture group of the sticker's own or borrowed from the caller,
 * and GetPicture hides the difference from Apply. Apply places the projector by the node's world
 * frame and paints into m_layers; ReleaseLayers gives those layers back, at the latest in the
 * destructor.
 */
#include "voengine/gui/screens/GuiSticker.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/files/VoStickerName.h"

#include <cmath>

GuiSticker::GuiSticker(const char* name, EkRoom* room, float size) : m_size(size), m_name(name ? name : "")
{
    NfMain* main = NfMain::Get();
    if (main && main->GetTextureBank()) {
        m_textures = std::make_unique<GtTextureGroup>(main->GetTextureBank());
        m_textures->AddSearchPath("%s", "User\\Save\\Stickers");
        if (VoStickerName::IsValid(name))
            m_texture = m_textures->AddTexture(name, false, true);
    }
    m_projector.enabled = false;
    m_projector.AttachToRoom(room);
}

// m_textures stays null here, so the destructor frees nothing of the borrowed picture.
GuiSticker::GuiSticker(GtTexture* picture, EkRoom* room, float size) : m_borrowed(picture), m_size(size)
{
    m_projector.enabled = false;
    m_projector.AttachToRoom(room);
}

GtTexture* GuiSticker::GetPicture() const
{
    return m_borrowed ? m_borrowed : GtTextureReference::GetTexture(m_texture);
}

GuiSticker::~GuiSticker()
{
    ReleaseLayers();
    // The texture goes before the projector that shows it.
    m_textures.reset();
}

int GuiSticker::CountLayers() const
{
    int count = 0;
    for (const EkTexLayerReference* link = m_layers; link; link = link->next)
        ++count;
    return count;
}

void GuiSticker::Apply(EkNamedSrtNode* model, const char* nodeName, Mirror mirror)
{
    GtTexture* picture = GetPicture();
    if (!model || !nodeName || !picture)
        return;
    // A size from a plug-in's stats: nothing to paint with none, and no
    // box larger than a whole aircraft.
    if (!(m_size > 0.0f) || !std::isfinite(m_size))
        return;
    EkNamedSrtNode* node = model->GetByName(nodeName, true);
    if (!node)
        return;
    // Called ahead of the reads of node->world below; its result is not used.
    node->GetWorldRelation();
    m_projector.enabled = false;
    m_projector.useAngles = false;
    m_projector.SetTexture(picture);
    m_projector.position = node->world.pos;
    EkMatrixRot rotation;
    rotation.row0 = node->world.row0;
    rotation.row1 = node->world.row1;
    rotation.row2 = node->world.row2 * -1.0f;
    // MIRROR_NONE matches no branch and keeps only the reversed row2; MIRROR_SIDES ends with all
    // three rows reversed.
    if (mirror == MIRROR_SIDES) {
        rotation.row0 = rotation.row0 * -1.0f;
        rotation.row1 = rotation.row1 * -1.0f;
    } else if (mirror == MIRROR_VERTICAL) {
        rotation.row1 = rotation.row1 * -1.0f;
    } else if (mirror == MIRROR_HORIZONTAL) {
        rotation.row0 = rotation.row0 * -1.0f;
    }
    m_projector.rotation = rotation;
    // Width and height are set to half the edge: size 3 gives 1.5, and size 10 is first held at
    // kMaxSize and gives 2.
    const float half = std::fmin(m_size, kMaxSize) * 0.5f;
    m_projector.width = half;
    m_projector.height = half;
    m_projector.depth = 0.06f;
    m_projector.SetPartial();
    m_projector.SetRoom(model->GetRoom());
    // Nothing painted by an earlier Apply is released here; that takes a call of ReleaseLayers.
    m_projector.PaintProjection(&m_layers, true);
}

void GuiSticker::ReleaseLayers()
{
    // The layers are released while the links still exist, as they are reached through them.
    for (EkTexLayerReference* link = m_layers; link; link = link->next)
        if (link->layer)
            link->layer->Release();
    delete m_layers;
    // Null again, so that the destructor can run this after an explicit call without releasing a
    // layer twice.
    m_layers = nullptr;
}
