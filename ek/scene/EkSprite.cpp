/*
 * Keeps sprites and sprite lines in their room's lists and draws sprites as rotated squares or
 * rectangles facing the screen. A sprite is set up unattached, then AddToRoom moves its settings
 * into a new sprite in the room. PostSort projects the cached position, builds four corners and
 * sends two triangles to the clipper. Temporary sprites also hang on a second chain, through which
 * they are deleted together.
 */
#include "ek/scene/EkSprite.h"

#include "ek/render/EkCameraData.h"
#include "ek/render/EkScreenCorner.h"
#include "ek/render/GtScreen.h"
#include "ek/scene/EkList.h"
#include "ek/scene/EkMaterial.h"
#include "ek/scene/EkRoom.h"
#include "ek/scene/EkSpriteTemplate.h"

#include <cmath>

// --- EkSprite ----------------------------------------------------------------

EkSprite::EkSprite() : nextInRoom(nullptr), prevInRoom(nullptr), room(nullptr)
{
    ResetMembers();
}

EkSprite::~EkSprite()
{
    DestroyMembers();
}

// Clears the room and links without unlinking, so a sprite still in a list must call
// DetachFromRoom first.
void EkSprite::ResetMembers()
{
    position.localPos = EkCoord3d();
    position.NotifyChange();
    nextInRoom = prevInRoom = nullptr;
    room = nullptr;
    spriteTemplate = nullptr;
    SetSize(10.0f, 10.0f);
    unattached = true;
    spare = EkCoord3d();
    spareFlag = false;
    visible = true;
    spare2 = EkCoord3d(0.0f, 1.0f, 0.0f);
    color = EkColorFltA(1.0f, 1.0f, 1.0f, 1.0f);
    rotation = 0.0f;
}

void EkSprite::DestroyMembers()
{
    DetachFromRoom();
}

void EkSprite::SetSize(float w, float h)
{
    halfWidth = w * 0.5f;
    halfHeight = h * 0.5f;
    // Half the diagonal, so the circle covers the sprite at any rotation: 10 by 10 gives about
    // 7.07.
    radius = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
}

void EkSprite::DetachFromRoom()
{
    if (!room)
        return;
    EkListRemove(room->sprites, this, &EkSprite::nextInRoom, &EkSprite::prevInRoom);
    room = nullptr;
}

void EkSprite::AttachToRoom(EkRoom* r)
{
    DetachFromRoom();
    // Cleared even for a null room, after which AddToRoom refuses this sprite.
    unattached = false;
    if (!r)
        return;
    room = r;
    EkListPushFront(r->sprites, this, &EkSprite::nextInRoom, &EkSprite::prevInRoom);
}

// Hands this sprite's settings to a new one in the room and resets this one to defaults for reuse.
// Returns null once this sprite has been attached itself.
EkSprite* EkSprite::AddToRoom(EkRoom* r)
{
    if (!unattached)
        return nullptr;
    EkSprite* s = new EkSprite;
    s->position = position;
    s->position.NotifyChange();
    s->spriteTemplate = spriteTemplate;
    s->radius = radius;
    s->halfWidth = halfWidth;
    s->halfHeight = halfHeight;
    s->spare = spare;
    s->spareFlag = spareFlag;
    s->visible = visible;
    s->spare2 = spare2;
    s->color = color;
    s->rotation = rotation;
    s->key = key;
    position = EkPosNode();
    ResetMembers();
    s->AttachToRoom(r);
    return s;
}

void EkSprite::SetRoom(EkRoom* r)
{
    // Null is ignored here, unlike in AttachToRoom, where it takes the sprite out of its room.
    if (r && r != room)
        AttachToRoom(r);
}

void EkSprite::PostSort(void* data)
{
    if (!spriteTemplate || !spriteTemplate->material)
        return;
    EkCameraData* cam = static_cast<EkCameraData*>(data);
    if (!cam->screen)
        return;
    cam->screen->SetMaterial(spriteTemplate->material);

    const EkCoord3d& p = position.cached;
    // Perspective factor: with nearDist 1 and z = 4 it is 0.25, so x = 2 at projScale 320 lands
    // 160 pixels right of the centre. z must not be 0.
    const float w = cam->nearDist / p.z;
    const float x = p.x * cam->projScale * w + cam->centreX;
    const float y = cam->centreY - p.y * cam->projScale * w;
    float hw = halfWidth * cam->projScale * w;
    float hh = halfHeight * cam->projScale * w;
    // A sprite of no (or negative) size shows nothing; the aspect rule
    // below would divide by its zero side.
    if (!(hw > 0.0f) || !(hh > 0.0f))
        return;
    // Never thinner than two pixels, keeping the aspect ratio.
    if (hw < 1.0f) {
        // Half sides 0.5 and 0.25 become 1 and 0.5 here, then 2 and 1 below.
        hh /= hw;
        hw = 1.0f;
    }
    if (hh < 1.0f) {
        hw /= hh;
        hh = 1.0f;
    }
    const float a = cam->roll + rotation;
    const float s = std::sin(a), c = std::cos(a);
    auto corner = [&](EkPolyVertex& v, float dx, float dy, float u, float tv) {
        // Screen y grows downwards, so a positive angle turns the sprite anticlockwise: at 90
        // degrees the offset (hw, 0) becomes (0, -hw).
        EkSetScreenCorner(v, x + c * dx + s * dy, y - s * dx + c * dy, w, p.z, u, tv, color);
    };
    EkPolyVertex A, B, C, D;
    corner(A, -hw, -hh, 0.0f, 0.0f);
    corner(B, hw, -hh, 1.0f, 0.0f);
    corner(C, hw, hh, 1.0f, 1.0f);
    corner(D, -hw, hh, 0.0f, 1.0f);
    EkClipScreenTriangle(cam, A, B, C);
    EkClipScreenTriangle(cam, A, C, D);
}

// --- EkTempSprite ------------------------------------------------------------

EkTempSprite::EkTempSprite(EkTempSprite*& list, EkRoom* r) : nextTemp(list)
{
    // The new sprite becomes the head of the caller's chain, so deleting that head reaches the
    // older ones.
    list = this;
    AttachToRoom(r);
}

EkTempSprite::~EkTempSprite()
{
    EkDeleteChain(nextTemp, &EkTempSprite::nextTemp);
}

// --- EkSpriteLine ------------------------------------------------------------

EkSpriteLine::EkSpriteLine(EkRoom* r, EkSpriteTemplate* t)
    : next(nullptr), prev(nullptr), room(r), spriteTemplate(t), flags(0), startSize(0.0f), endSize(0.0f)
{
    if (r)
        EkListPushFront(r->spriteLines, this, &EkSpriteLine::next, &EkSpriteLine::prev);
}

EkSpriteLine::~EkSpriteLine()
{
    if (room)
        EkListRemove(room->spriteLines, this, &EkSpriteLine::next, &EkSpriteLine::prev);
    room = nullptr;
}

void EkSpriteLine::SetRoom(EkRoom* r)
{
    // A null room leaves the line where it is.
    if (!r || r == room)
        return;
    if (room)
        EkListRemove(room->spriteLines, this, &EkSpriteLine::next, &EkSpriteLine::prev);
    room = r;
    EkListPushFront(r->spriteLines, this, &EkSpriteLine::next, &EkSpriteLine::prev);
}
