#include "types/aircraft/AirCraftSticker.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"

#include <cassert>

AirCraftSticker::AirCraftSticker(const char* name, EkRoom* room) : m_name(name ? name : "")
{
    // The name becomes a file name below the sticker folders.
    assert(VoStickerName::IsValid(name));
    NfMain* main = NfMain::Get();
    if (main && main->GetTextureBank()) {
        // A player's own picture first; on the host, a peer's sticker is
        // the one that peer uploaded. A group loads a picture from its last
        // folder only, so each folder is tried with a group of its own.
        for (const char* folder : {VoStickerName::kFolder, VoStickerName::kUploadedFolder}) {
            delete m_textures;
            m_textures = new GtTextureGroup(main->GetTextureBank());
            m_textures->AddSearchPath("%s", folder);
            if (!m_name.empty())
                m_texture = m_textures->AddTexture(m_name.c_str(), false, true);
            if (m_texture)
                break;
        }
    }
    m_projector.enabled = false;
    if (room)
        m_projector.AttachToRoom(room);
}

AirCraftSticker::~AirCraftSticker()
{
    Clear();
    delete m_textures;
}

bool AirCraftSticker::HasTexture() const { return GtTextureReference::GetTexture(m_texture) != nullptr; }

int AirCraftSticker::CountLayers() const
{
    int count = 0;
    for (const EkTexLayerReference* link = m_layers; link; link = link->next)
        ++count;
    return count;
}

void AirCraftSticker::Paint(EkNamedSrtNode* model, const char* nodeName, float size, Mode mode)
{
    if (!model || !nodeName || !HasTexture())
        return;
    EkNamedSrtNode* node = model->GetByName(nodeName, true);
    if (!node)
        return;
    node->GetWorldRelation();
    m_projector.useAngles = false;
    m_projector.SetTexture(GtTextureReference::GetTexture(m_texture));
    m_projector.position = node->world.pos;
    EkMatrixRot rotation;
    rotation.row0 = node->world.row0;
    rotation.row1 = node->world.row1;
    rotation.row2 = node->world.row2 * -1.0f;
    if (mode == kSides) {
        rotation.row0 = rotation.row0 * -1.0f;
        rotation.row1 = rotation.row1 * -1.0f;
    } else if (mode == kVertical) {
        rotation.row1 = rotation.row1 * -1.0f;
    }
    m_projector.rotation = rotation;
    m_projector.width = size * 0.5f;
    m_projector.height = size * 0.5f;
    m_projector.depth = 0.06f;
    m_projector.SetPartial();
    m_projector.SetRoom(model->GetRoom());
    // Only the aircraft itself: another aircraft or the floor within the
    // sticker's box at that moment would keep the paint after it moved on.
    m_projector.PaintProjection(&m_layers, true, model);
}

void AirCraftSticker::Clear()
{
    for (EkTexLayerReference* link = m_layers; link; link = link->next)
        if (link->layer)
            link->layer->Release();
    delete m_layers;
    m_layers = nullptr;
}
