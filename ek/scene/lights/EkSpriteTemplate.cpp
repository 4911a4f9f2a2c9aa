/*
 * Links a sprite template into its world's list and creates the world material that stores its
 * texture and blend mode. Without a world there is neither link nor material, so the setters do
 * nothing and GetTexture returns null.
 */
#include "ek/scene/lights/EkSpriteTemplate.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkWorld.h"
#include "ek/scene/mesh/EkWorldMaterial.h"

EkSpriteTemplate::EkSpriteTemplate(EkWorld* w) : next(nullptr), prev(nullptr), world(w), material(nullptr)
{
    if (!w)
        return;
    EkListPushFront(w->spriteTemplates, this, &EkSpriteTemplate::next, &EkSpriteTemplate::prev);
    material = EkCreateWorldMaterial(w, "SpriteTemplate", GT_ALPHA_ADD, false, nullptr);
}

EkSpriteTemplate::~EkSpriteTemplate()
{
    // Unlinking goes through the list head inside the world, so the world must outlive the
    // template.
    if (world)
        EkListRemove(world->spriteTemplates, this, &EkSpriteTemplate::next, &EkSpriteTemplate::prev);
    world = nullptr;
    delete material;
    material = nullptr;
}

void EkSpriteTemplate::SetTexture(GtTexture* t)
{
    if (material)
        material->texture = t;
}

GtTexture* EkSpriteTemplate::GetTexture() const
{
    return material ? material->texture : nullptr;
}

void EkSpriteTemplate::SetAlphaMode(GT_ALPHA mode)
{
    if (material)
        material->alpha = mode;
}
