#pragma once
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/nodes/EkPosNode.h"
#include "ek/scene/nodes/EkSortObject.h"

#include <cmath>

class EkRoom;
class EkSpriteTemplate;

// A camera-facing, optionally rotated rectangle at a point of a room, drawn
// in depth order with its template's texture and blend mode. Callers move
// it by writing position.localPos and calling position.NotifyChange.
class EkSprite : public EkSortObject {
public:
    // What a moving particle writes every frame comes first, side by side:
    // the position, size, turn and colour span 80 bytes, two or three
    // cache lines, where spread over the whole sprite they took three or
    // four.
    EkPosNode position;
    float radius;      // of the bounding sphere for the view-volume test
    float halfWidth;
    float halfHeight;
    float rotation;    // radians, added to the camera's roll
    EkColorFltA color;
    EkSprite* nextInRoom;
    EkSprite* prevInRoom;
    EkRoom* room;
    EkSpriteTemplate* spriteTemplate; // none: not drawn
    bool unattached;   // AddToRoom works only while this is true
    EkCoord3d spare;   // carried along, never read
    bool spareFlag;
    bool visible;
    EkCoord3d spare2;

    EkSprite();
    ~EkSprite() override;
    EkSprite(const EkSprite&) = delete;
    EkSprite& operator=(const EkSprite&) = delete;

    // Inline: every moving particle's sprite is sized every frame.
    void SetSize(float w, float h)
    {
        halfWidth = w * 0.5f;
        halfHeight = h * 0.5f;
        radius = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    }
    void SetTemplate(EkSpriteTemplate* t) { spriteTemplate = t; }
    EkRoom* GetRoom() { return room; }
    void AttachToRoom(EkRoom* r);
    // Only while unattached (else NULL): a new heap sprite takes every
    // field, this one is reset, the new one is attached.
    EkSprite* AddToRoom(EkRoom* r);
    void SetRoom(EkRoom* r);

    // Draws the sprite; data is the camera's EkCameraData. Its camera-space
    // position is the one the room pass left in position.cached.
    void PostSort(void* data) override;

protected:
    void ResetMembers();
    void DestroyMembers();
    void DetachFromRoom();
};

// A sprite living in a caller's list (the renderer's sprites of sprite
// lines); deleting one deletes the rest of its list.
class EkTempSprite : public EkSprite {
public:
    EkTempSprite* nextTemp;

    EkTempSprite(EkTempSprite*& list, EkRoom* r);
    ~EkTempSprite() override;
};

// A row of sprites between two points, drawn evenly spaced as temporary
// sprites each frame with size and colour running from start to end.
class EkSpriteLine {
public:
    EkSpriteLine* next;
    EkSpriteLine* prev;
    EkRoom* room;
    EkSpriteTemplate* spriteTemplate;
    int flags;          // cleared; game code's
    float startSize;
    float endSize;
    EkCoord3d start;    // world
    EkCoord3d end;
    EkCoord3d extra[3]; // game code's
    EkColorFltA startColor;
    EkColorFltA endColor;

    EkSpriteLine(EkRoom* r, EkSpriteTemplate* t);
    ~EkSpriteLine();
    EkSpriteLine(const EkSpriteLine&) = delete;
    EkSpriteLine& operator=(const EkSpriteLine&) = delete;

    void SetRoom(EkRoom* r);
};
