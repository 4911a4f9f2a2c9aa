/*
 * Small helpers through which weapon code reaches the console, server, mission and type database
 * by way of NfMain. A missing link on the way is a normal case: each lookup then answers null,
 * zero, false or the default detail. The only shared state is the count that Counted raises and
 * lowers.
 */
#include "WpModule.h"

#include "ek/scene/nodes/EkRoom.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"

namespace wp {
namespace {

// The module's one piece of global state: how many of its types live.
int g_liveTypes = 0;

constexpr float kDefaultDetail = 0.8f;

} // namespace

Counted::Counted() { ++g_liveTypes; }
Counted::~Counted() { --g_liveTypes; }
// The caller counts too: a type asking while its own Counted part still lives sees 1, not 0, when
// it is the last.
bool Counted::IsLast() { return g_liveTypes == 1; }
int Counted::Live() { return g_liveTypes; }

float Rand01() { return float(pl::Rand()) / float(pl::kRandMax); }

float Detail(NfMain* main)
{
    NfConsole* console = main ? main->GetConsole() : nullptr;
    if (!console || !console->GetVariable("detail_effects"))
        return kDefaultDetail;
    // The variable is a percentage: 50 gives 0.5, while 0, a negative number or 150 falls outside
    // the accepted range and gives 0.8.
    const float value = console->GetValueVariable("detail_effects") * 0.01f;
    return value > 0.0f && value <= 1.0f ? value : kDefaultDetail;
}

bool IsHost(NfMain* main)
{
    NfServer* server = main ? main->GetServer() : nullptr;
    return server && server->IsLocal();
}

EkWorld* MissionWorld(NfMain* main)
{
    NfMission* mission = main ? main->GetCurrentMission() : nullptr;
    return mission ? mission->GetWorld() : nullptr;
}

int RoomId(EkRoom* room) { return room ? room->GetRoomId() : 0; }

NfType* PreloadType(NfMain* main, const char* name)
{
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    NfType* type = database ? database->GetType(name, true) : nullptr;
    // The load's result is not looked at, so a non-null return means the type was found, not that
    // it loaded.
    if (type)
        database->LoadType(name);
    return type;
}

NfTypeInstance* MakeEffect(NfMain* main, const char* name)
{
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    NfType* type = database ? database->GetType(name, true) : nullptr;
    return type ? type->CreatePrivateInstance(nullptr) : nullptr;
}

void SendFloat(NfMain* main, unsigned uid, int code, float value, bool toServer)
{
    NfEventFloat e(uid, NFEVENT(code));
    e.SetValue(value);
    e.Process(main);
    if (toServer)
        e.SendToServerOnly(main ? main->GetServer() : nullptr, true);
}

} // namespace wp
