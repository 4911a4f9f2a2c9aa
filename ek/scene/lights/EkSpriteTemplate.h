#pragma once
#include "ek/render/device/GtTypes.h"

class EkMaterial;
class EkWorld;
class GtTexture;

// Texture and blend mode shared by many sprites, held as a
// "SpriteTemplate" world material. Must outlive the sprites using it.
class EkSpriteTemplate {
public:
    EkSpriteTemplate* next;
    EkSpriteTemplate* prev;
    EkWorld* world;
    EkMaterial* material; // owned

    explicit EkSpriteTemplate(EkWorld* w);
    ~EkSpriteTemplate();
    EkSpriteTemplate(const EkSpriteTemplate&) = delete;
    EkSpriteTemplate& operator=(const EkSpriteTemplate&) = delete;

    void SetTexture(GtTexture* t);
    GtTexture* GetTexture() const;
    void SetAlphaMode(GT_ALPHA mode);
};
