/*
 * Gives effects null-tolerant helpers for building lights, sprites and sounds, finding rooms and
 * driving other effects by event. The Send functions build an event on the stack and process it
 * before they return, so a receiver is configured in the order of the calls and the trigger
 * belongs last. A typical chain is MakePrivate, several sends to the new instance's uid, then
 * SendTrigger or SendPosTrigger.
 */
#include "types/vofx/FxParts.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/mission/VoMission.h"

#include "platform/sys/Random.h"

namespace fxparts {

NfServer* ServerOf(NfMain* main) { return main ? main->GetServer() : nullptr; }

// Walks from game to mission to world, and a null at one step passes down to the result instead of
// being dereferenced.
EkRoom* RoomById(NfMain* main, int32_t id)
{
    NfMission* mission = main ? main->GetCurrentMission() : nullptr;
    EkWorld* world = mission ? mission->GetWorld() : nullptr;
    return world ? world->GetRoomById(id) : nullptr;
}

// The local prototype only carries the settings. AddToRoom returns the light that callers keep,
// and the light map is set on that one.
EkLight* MakeLight(EkRoom* room, const EkCoord3d& point, const LightSpec& spec)
{
    if (!room)
        return nullptr;
    EkLight prototype;
    prototype.color = spec.colour;
    prototype.intensity = spec.intensity;
    prototype.innerRange = spec.innerRange;
    prototype.range = spec.range;
    prototype.on = spec.on;
    prototype.localPos = point;
    prototype.NotifyChange();
    EkLight* light = prototype.AddToRoom(room);
    if (light && spec.lightMap)
        light->SetLightMap(spec.lightMap, GT_ALPHA_ADD);
    return light;
}

// Takes the pointer by reference and clears it, so a second call with the same variable does
// nothing.
void DeleteLight(EkLight*& light)
{
    if (light)
        light->DeleteHierarchy();
    light = nullptr;
}

EkSprite* MakeSprite(EkSpriteTemplate* spriteTemplate, EkRoom* room, const EkCoord3d& point, float size,
                     const EkColorFltA& colour, bool visible)
{
    if (!spriteTemplate)
        return nullptr;
    auto* sprite = new EkSprite;
    sprite->SetTemplate(spriteTemplate);
    sprite->SetSize(size, size);
    sprite->color = colour;
    sprite->visible = visible;
    PlaceSprite(sprite, point);
    // Without a room the sprite is still returned, but unattached, so the caller's pointer is then
    // the only hold on it.
    if (room)
        sprite->AttachToRoom(room);
    return sprite;
}

void PlaceSprite(EkSprite* sprite, const EkCoord3d& point)
{
    if (!sprite)
        return;
    sprite->position.localPos = point;
    // Writing localPos alone is not enough; the position has to be told that it changed.
    sprite->position.NotifyChange();
}

void SizeSprite(EkSprite* sprite, float size)
{
    if (sprite)
        sprite->SetSize(size, size);
}

unsigned PlaySound(NfSample* sample, const EkPosition& position, float nearDistance, float farDistance, float volume,
                   float pitch, bool loop)
{
    if (!sample)
        return 0;
    // The caller's position is const, so the voice is started from a local copy.
    EkPosition at = position;
    EkCoord3d still;
    return sample->Play3DSound(at, still, nearDistance, farDistance, volume, pitch, loop);
}

NfTypeInstance* MakePrivate(NfMain* main, const char* typeName)
{
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    NfType* type = database ? database->GetType(typeName, true) : nullptr;
    return type ? type->CreatePrivateInstance(nullptr) : nullptr;
}

void SendFloat(NfMain* main, unsigned uid, NFEVENT code, float value)
{
    NfEventFloat e(uid, code);
    e.SetValue(value);
    e.Process(main);
}

void SendInteger(NfMain* main, unsigned uid, NFEVENT code, int32_t value)
{
    NfEventInteger e(uid, code);
    e.SetValue(value);
    e.Process(main);
}

void SendCoord(NfMain* main, unsigned uid, NFEVENT code, const EkCoord3d& value)
{
    NfEventCoord3d e(uid, code);
    e.SetValue(value);
    e.Process(main);
}

void SendPosTrigger(NfMain* main, unsigned uid, const EkPosition& position)
{
    NfEventPosition e(uid, EVENT_PYRO_SETPOSTRIGGER);
    e.SetPosition(position);
    // The room travels a second time as its id, which is 0 when the position has no room.
    e.SetRoomID(RoomId(position.room));
    e.Process(main);
}

void SendTrigger(NfMain* main, unsigned uid)
{
    NfEvent e(uid, EVENT_PYRO_TRIGGER);
    e.Process(main);
}

// Tries the two accepted layouts in turn and writes to out only on success, so a caller's value
// survives a rejected event.
bool ReadVector(const NfEvent* event, EkCoord3d* out)
{
    EkCoord3d v;
    if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event))
        v = e->GetValue();
    else if (const NfEventForce* f = voevent::Exact<NfEventForce>(event))
        v = f->GetForce();
    else
        return false;
    // One NaN or infinite component rejects the whole vector.
    if (!voevent::Finite(v))
        return false;
    *out = v;
    return true;
}

int32_t RoomId(const EkRoom* room) { return room ? room->GetRoomId() : 0; }

int Rand() { return pl::Rand(); }
// Both ends can occur: a draw of 0 gives 0 and 32767 gives exactly 1, so scaling this to an array
// index could run one past the end.
float Rand01() { return float(pl::Rand()) / 32767.0f; }

} // namespace fxparts
