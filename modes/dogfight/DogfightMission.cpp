#include "modes/dogfight/DogfightMission.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "modes/dogfight/DogfightEvents.h"
#include "modes/dogfight/DogfightRules.h"
#include "modes/dogfight/DogfightStatus.h"
#include "modes/dogfight/DogfightText.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

DogfightMission::DogfightMission(NfMain* main, NfMissionInfo* info) : NfMission(main, info)
{
    NfConsole* console = main ? main->GetConsole() : nullptr;
    m_teamPlay = console && console->GetBooleanVariable("dogfight_teamplay");
    if (NfPlayer* local = LocalPlayer())
        AnnounceFormat(kTextGreeting, local->GetName(), nullptr, false);
}

DogfightMission::~DogfightMission()
{
    if (m_main && m_choiceWindow)
        m_main->CloseWindow(m_choiceWindow);
    m_choiceWindow = 0;
    DogfightStatus::CloseKept();
}

NfServer* DogfightMission::Server() const { return m_main ? m_main->GetServer() : nullptr; }

NfPlayer* DogfightMission::LocalPlayer() const
{
    NfServer* server = Server();
    return server ? server->GetLocalPlayer() : nullptr;
}

const char* DogfightMission::GetName()
{
    return DogfightGetText(m_main, m_teamPlay ? kTextModeNameTeams : kTextModeName);
}

bool DogfightMission::AllowConnections()
{
    if (m_firstChoice || m_ended)
        return false;
    return NfMission::AllowConnections();
}

void DogfightMission::Announce(const char* text, bool broadcast)
{
    NfEventString e(TARGET_MISSION, EVENT_MESSAGE);
    e.SetString(text);
    if (broadcast)
        // Showing it here passes it on to every other peer.
        e.Process(m_main);
    else
        e.SendToServer(Server(), true);
}

void DogfightMission::AnnounceFormat(int entry, const char* a, const char* b, bool broadcast)
{
    char text[dogfight::kAnnouncementSize];
    NfTextFormat::Format(text, sizeof text, DogfightGetText(m_main, entry), {a ? a : "", b ? b : ""});
    Announce(text, broadcast);
}

void DogfightMission::EndMatch(int text)
{
    Announce(DogfightGetText(m_main, text), true);
    // The kill that reached the frag limit is followed by its statistics
    // (the victim's death): the scores are shown once they are in.
    m_scoresDue = true;
    m_ended = true;
    if (NfServer* server = Server())
        server->UpdateInfo();
}

void DogfightMission::ShowMessage(NfEvent* event)
{
    const char* text = dogfight::MessageText(*event);
    if (!text)
        text = "*** Error: Unknown message format!!";
    AddMessage(text, NFMESSAGE_HUD, 5.0f);
    if (m_main)
        m_main->Write("%s\n", text);
    event->Broadcast(Server(), true);
}

void DogfightMission::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    const NFEVENT code = event->GetType();
    if (code == EVENT_MESSAGE) {
        ShowMessage(event);
    } else if (code == EVENT_TIME_SET_REAL) {
        // The camera effects of single play do not run here.
    } else if (code == EVENT_KILLED) {
        CheckFragLimit(event);
    } else if (code == EVENT_DOGFIGHT_MODE_END) {
        NfServer* server = Server();
        if (!server || !server->IsLocal())
            ModeEnd();
    } else if (code == EVENT_DOGFIGHT_MODE_RESTART) {
        NfServer* server = Server();
        if (!server || !server->IsLocal())
            ModeRestart();
    } else {
        NfMission::ProcessEvent(event);
    }
}

void DogfightMission::CheckFragLimit(NfEvent* event)
{
    const NfEventInteger* killed = event->As<NfEventInteger>();
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfServer* server = Server();
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    if (!killed || !engine || !server || !console || m_ended)
        return;
    NfActor* actor = engine->GetActorByUID(unsigned(killed->GetValue()));
    if (!actor || !actor->GetPlayer())
        return;
    if (!console->GetStringVariable("dogfight_fraglimit"))
        return;
    const int limit = console->GetValueVariable("dogfight_fraglimit");
    if (limit <= 0)
        return;
    for (NfPlayer* p = server->GetNextPlayer(nullptr); p; p = server->GetNextPlayer(p))
        if (p->GetFrags() >= limit) {
            EndMatch(kTextFragLimitOver);
            return;
        }
}

void DogfightMission::ModeEnd()
{
    if (m_main)
        m_main->Write("INFO: Mode end\n");
    DogfightStatus::Show();
    if (NfServer* server = Server())
        for (NfPlayer* p = server->GetNextPlayer(nullptr); p; p = server->GetNextPlayer(p))
            p->ResetStats();
    m_ended = true;
}

void DogfightMission::ModeRestart()
{
    if (m_main)
        m_main->Write("INFO: Mode restart\n");
    if (NfConsole* console = m_main ? m_main->GetConsole() : nullptr) {
        console->Execute("time_reset");
        console->Execute("cd_play %d", 7 + pl::Rand() % 5);
        console->Execute("time_scale 1");
    }
    m_startClaims.Clear();
    m_startTurns = 0;
    // Every aircraft of the old match goes. The host deletes those it
    // knows of and tells each peer, but an aircraft whose creation was
    // still on its way to the host when it restarted is unknown there: it
    // would fly on into the new match, its fire shooting where a spawn was
    // asked for. Deleting it here tells the host it is gone, after its
    // creation.
    if (NfPlayer* local = LocalPlayer())
        local->FreeUIDs();
    if (m_main)
        m_main->GetSnapshot();
    m_ended = false;
}

void DogfightMission::ProcessPlayerEvent(NfEvent* event)
{
    if (!event || m_clientState != kInPlay)
        return;
    NfPlayer* local = LocalPlayer();
    if (!local)
        return;
    // The buttons' release is no second request: a spawn asked for again
    // before the first aircraft has come would have the host remove that
    // one and place another.
    if (const NfEventInteger* flag = event->As<NfEventInteger>())
        if (flag->GetValue() == 0)
            return;
    if (event->GetType() == EVENT_PRIMARY_ATTACK)
        local->Spawn("0");
    else if (event->GetType() == EVENT_SECONDARY_ATTACK)
        m_clientState = kChoosing;
}

namespace {

// The first null of the room named "<room><suffix>", any case.
EkNull* RoomNull(EkRoom* room, const char* suffix)
{
    const char* roomName = room->name.GetName();
    if (!roomName)
        return nullptr;
    const std::string wanted = std::string(roomName) + suffix;
    for (EkNull* n = room->GetNextNull(nullptr); n; n = room->GetNextNull(n)) {
        const char* name = n->name.GetName();
        if (name && nftext::CompareNoCase(name, wanted.c_str()) == 0)
            return n;
    }
    return nullptr;
}

// The aircraft stand out of the place probes' way while they run: each
// place's nearest aircraft already says whether one is there, and an
// aircraft parked on its start (why the places beside it are looked at)
// would meet every probe, each of which begins inside it.
class AircraftAside {
public:
    explicit AircraftAside(NfEngine* engine)
    {
        for (NfActor* a = engine ? engine->GetFirstActor() : nullptr; a; a = a->GetNextActor()) {
            VoVehicle* vehicle = a->IsVehicle();
            if (vehicle && vehicle->IsAirCraft() && vehicle->DisableBsp())
                m_aside.push_back(vehicle);
        }
    }
    ~AircraftAside()
    {
        for (VoVehicle* vehicle : m_aside)
            vehicle->EnableBsp();
    }
    AircraftAside(const AircraftAside&) = delete;
    AircraftAside& operator=(const AircraftAside&) = delete;

private:
    std::vector<VoVehicle*> m_aside;
};

} // namespace

EkCoord3d DogfightMission::PlacePoint(int start, int slot) const
{
    const EkCoord3d at = static_cast<const EkCoord3d&>(m_starts[start]);
    if (slot == 0)
        return at;
    const dogfight::BesideOffset off = dogfight::BesidePlace(slot);
    return at + EkCoord3d(off.x, off.y, off.z);
}

bool DogfightMission::PlaceOpen(int start, int slot) const
{
    // The way out to the place and a clearance beyond it must meet nothing
    // of the start's room: a wall, the furniture, or a doorway (the place
    // would be in another room than the start it is given with).
    const EkCoord3d from = PlacePoint(start, 0);
    const EkCoord3d to = PlacePoint(start, slot);
    const EkCoord3d way = to - from;
    const float length = std::sqrt(way.LengthSq());
    if (!(length > 0.0f))
        return false;
    PhLine probe;
    probe.start = from;
    probe.end = to + way * (dogfight::kStartClearance / length);
    probe.room = m_starts[start].room;
    probe.followPortals = false;
    probe.testStatic = true;
    probe.testDynamic = true;
    probe.testBackfaces = true;
    const AircraftAside aside(m_main ? m_main->GetEngine() : nullptr);
    return !probe.GetBspCollision();
}

std::vector<float> DogfightMission::NearestAircraft()
{
    const int places = dogfight::PlaceCount(m_startCount);
    std::vector<float> nearest(size_t(places), std::numeric_limits<float>::infinity());
    std::vector<EkCoord3d> points;
    points.reserve(size_t(places));
    for (int slot = 0; slot <= dogfight::kBesidePlaces; ++slot)
        for (int i = 0; i < m_startCount; ++i)
            points.push_back(PlacePoint(i, slot));
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    for (NfActor* a = engine ? engine->GetFirstActor() : nullptr; a; a = a->GetNextActor()) {
        VoVehicle* vehicle = a->IsVehicle();
        if (!vehicle || !vehicle->IsAirCraft())
            continue;
        const EkCoord3d at = vehicle->GetPos();
        for (int i = 0; i < places; ++i) {
            const EkCoord3d d = at - points[size_t(i)];
            nearest[size_t(i)] = std::min(nearest[size_t(i)], std::sqrt(d.LengthSq()));
        }
    }
    m_startClaims.Apply(nearest);
    return nearest;
}

std::vector<float> DogfightMission::NearestAircraftAtStarts()
{
    std::vector<float> nearest = NearestAircraft();
    nearest.resize(size_t(m_startCount));
    return nearest;
}

EkOrientation DogfightMission::ChoiceCameraStart()
{
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    if (m_startCount > 0 &&
        dogfight::StartOrderOf(console ? console->GetStringVariable(dogfight::kStartOrderVariable) : nullptr) ==
            dogfight::StartOrder::kTurn)
        return m_starts[dogfight::ClearStartIndex(dogfight::StartOrder::kTurn, NearestAircraftAtStarts(), 0,
                                                  m_startTurns)];
    // A look only: a claim here would mark the host's own start taken while
    // it chooses, and its spawn would go beside it.
    return PickStart(StartUse::kLook);
}

EkOrientation DogfightMission::GetStartPosition(int) { return PickStart(StartUse::kSpawn); }

EkOrientation DogfightMission::PickStart(StartUse use)
{
    if (m_startCount > 0) {
        NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
        const dogfight::StartOrder order =
            dogfight::StartOrderOf(console ? console->GetStringVariable(dogfight::kStartOrderVariable) : nullptr);
        // By lot the draw is the spawn's only random number, as ever.
        const int draw = order == dogfight::StartOrder::kLot ? pl::Rand() : 0;
        // A start with an aircraft at it is passed over: after a restart
        // every player spawns at once, and two aircraft on one start may
        // meet in their first tick.
        const std::vector<float> nearest = NearestAircraft();
        const int index = dogfight::ClearStartIndex(
            order, std::vector<float>(nearest.begin(), nearest.begin() + m_startCount), draw, m_startTurns);
        // With every start taken, beside the one given.
        const int slot = dogfight::SpawnSlot(nearest, m_startCount, index,
                                             [&](int s) { return PlaceOpen(index, s); });
        if (use == StartUse::kSpawn) {
            m_startClaims.Claim(dogfight::PlaceKey(index, slot, m_startCount));
            if (order == dogfight::StartOrder::kTurn)
                ++m_startTurns;
        }
        EkOrientation start = m_starts[index];
        static_cast<EkCoord3d&>(start) = PlacePoint(index, slot);
        return start;
    }
    EkOrientation start;
    start.room = m_world;
    if (!m_world)
        return start;
    for (EkRoom* room = m_world->GetFirstRoom(); room; room = room->GetNextRoom()) {
        EkNull* null = RoomNull(room, "_import_cam");
        if (!null)
            null = RoomNull(room, "_aim");
        if (!null)
            continue;
        null->GetWorldRelation();
        start = static_cast<const EkCoord3d&>(null->world.pos);
        start.room = room;
        return start;
    }
    return start;
}
