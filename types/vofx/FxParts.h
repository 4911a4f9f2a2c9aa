#pragma once
// The scene parts effects are built of: lights, sprites and sounds placed
// in a room of the running mission's world, and the room lookup by id.
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkPosition.h"

#include "voengine/core/event/NfEvents.h"

#include <cstdint>

class EkLight;
class EkRoom;
class EkSprite;
class EkSpriteTemplate;
class GtTexture;
class NfMain;
class NfEvent;
class NfSample;
class NfServer;
class NfTypeInstance;

namespace fxparts {

constexpr float kTwoPi = 6.2831853f;
// The atomic blast's scene, which the blast and its animation both place.
constexpr const char* kAbombScene = "Graphics\\Effects\\Objects\\Abomb\\abomb.ekf";

// The game's server; null without a game or where this machine is no host.
NfServer* ServerOf(NfMain* main);

// The room of the current mission's world with that id; null when there is
// no mission, no world or no such room.
EkRoom* RoomById(NfMain* main, int32_t id);

struct LightSpec {
    EkColorFlt colour{1.0f, 1.0f, 1.0f};
    float intensity = 0.0f;
    float innerRange = 0.0f;
    float range = 1.0f;
    GtTexture* lightMap = nullptr;
    bool on = true;
};
// A light of room at point; null without a room. Deleted with
// DeleteLight.
EkLight* MakeLight(EkRoom* room, const EkCoord3d& point, const LightSpec& spec);
void DeleteLight(EkLight*& light);

// A sprite of the template in room at point (size x size, colour with
// alpha), shown or hidden; null without a template.
EkSprite* MakeSprite(EkSpriteTemplate* spriteTemplate, EkRoom* room, const EkCoord3d& point, float size,
                     const EkColorFltA& colour, bool visible);
void PlaceSprite(EkSprite* sprite, const EkCoord3d& point);
void SizeSprite(EkSprite* sprite, float size);

// A positional voice of the sample at position (full volume up to near,
// silent from far); 0 when there is no sample or no voice.
unsigned PlaySound(NfSample* sample, const EkPosition& position, float nearDistance, float farDistance, float volume,
                   float pitch, bool loop);

// A private instance of the effect type of that name (null when there is
// no such type or it does not load), and the events that configure it,
// processed here.
NfTypeInstance* MakePrivate(NfMain* main, const char* typeName);
void SendFloat(NfMain* main, unsigned uid, NFEVENT code, float value);
void SendInteger(NfMain* main, unsigned uid, NFEVENT code, int32_t value);
void SendCoord(NfMain* main, unsigned uid, NFEVENT code, const EkCoord3d& value);
void SendPosTrigger(NfMain* main, unsigned uid, const EkPosition& position);
void SendTrigger(NfMain* main, unsigned uid);
// The three floats of a point, vector or colour event: an NfEventCoord3d,
// or an NfEventForce (whose force sits at the same place); false for any
// other layout or a value that is not finite.
bool ReadVector(const NfEvent* event, EkCoord3d* out);
// The id of a room (0 for none).
int32_t RoomId(const EkRoom* room);

// The game's random numbers: 0..32767, and that / 32767.
int Rand();
float Rand01();

} // namespace fxparts
