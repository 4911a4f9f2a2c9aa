// A type plug-in of stand-ins for what the computer pilots and the house's
// built-in scenery need before the aircraft, ground-unit and effect
// plug-ins exist: an aircraft with a pilot that finds its way from room to
// room through the mission's route graph and steers by its control
// channels, a gun emplacement whose pilot aims and fires its turret
// through a cannon AI, and the light, smoke
// and explosion of the ground base, which only record what they are told.
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/mission/NfMission.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/ai/VoAIrouter.h"
#include "voengine/objects/ai/VoCannonAI.h"
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <cmath>
#include <memory>
#include <vector>

#define VO_EXPORT __attribute__((visibility("default")))

namespace aistandins {
namespace {

int g_liveTypes = 0;

struct Counted {
    Counted() { ++g_liveTypes; }
    ~Counted() { --g_liveTypes; }
};

constexpr float kPi = 3.14159265f;

EkCoord3d Unit(const EkCoord3d& v)
{
    const float l = std::sqrt(v.LengthSq());
    return l > 0.0f ? v * (1.0f / l) : EkCoord3d();
}

float Wrap(float a)
{
    while (a > kPi)
        a -= 2.0f * kPi;
    while (a < -kPi)
        a += 2.0f * kPi;
    return a;
}

// Changed channels become the vehicle's control events, in the vehicle's
// own units (the channel ranges are set in them).
void SendControls(AIControls& c, NfMain* main, unsigned uid)
{
    const struct {
        int channel;
        NFEVENT code;
    } map[] = {{AICONTROL_THRUST, EVENT_THRUST_SET}, {AICONTROL_PITCH, EVENT_PITCH_SET},
               {AICONTROL_BANK, EVENT_BANK_SET}, {AICONTROL_PRIMARY, EVENT_PRIMARY_ATTACK},
               {AICONTROL_SECONDARY, EVENT_SECONDARY_ATTACK}};
    for (const auto& m : map) {
        if (!c.HasChanged(m.channel))
            continue;
        NfEventInteger e(uid, m.code);
        e.SetValue(int32_t(c.GetRelative(m.channel)));
        e.Process(main);
    }
}

// What a pilot reads of its aircraft: where the nose points.
class Heading {
public:
    virtual ~Heading() = default;
    virtual EkCoord3d GetNose() const = 0;
};

// Flies to the target of its task: through the portal the route graph
// names while the target lies in another room, then straight at it.
class FlyerPilot : public VoAI {
public:
    FlyerPilot(NfMain* main, VoVehicle* vehicle) : VoAI(main, vehicle)
    {
        m_controls.SetRange(AICONTROL_THRUST, 0.0f, 255.0f);
        m_controls.SetRange(AICONTROL_BANK, -46.0f, 46.0f); // about 2 rad/s
        m_controls.SetRange(AICONTROL_PITCH, -23.0f, 23.0f);
        m_arrivalRadius = 1.5f;
    }
    void DoTask(VoAItask* task) override { VoAI::DoTask(task); }
    bool TaskCompleted(VoAItask* task) override { return VoAI::TaskCompleted(task); }
    void Think(float) override
    {
        if (m_mode != kGotoPosition) {
            m_controls.SetValue(AICONTROL_THRUST, -100.0f);
            m_controls.SetValue(AICONTROL_BANK, 0.0f);
            m_controls.SetValue(AICONTROL_PITCH, 0.0f);
        } else {
            Steer(Aim());
        }
        SendControls(m_controls, m_main, m_vehicle->GetUID());
    }

private:
    EkCoord3d Aim()
    {
        const EkCoord3d p = m_vehicle->GetPos();
        EkRoom* here = m_vehicle->GetRoom();
        NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr;
        VoAIrouter* router = mission ? mission->GetRouter() : nullptr;
        if (!router || !here || !m_targetRoom || here == m_targetRoom)
            return m_targetPos;
        const AILink* link = router->GetNextLink(here->name.GetName(), m_targetRoom->name.GetName());
        if (!link)
            return m_targetPos;
        // Line up in front of the opening, then fly through it.
        const EkCoord3d c = *link->GetPos();
        const EkCoord3d d = Unit(*link->GetDirection());
        if ((p - c).Dot(d) < -1.5f)
            return c - d;
        return c + d * 3.0f;
    }
    void Steer(const EkCoord3d& aim)
    {
        const EkCoord3d v = Unit(aim - m_vehicle->GetPos());
        const Heading* h = dynamic_cast<const Heading*>(m_vehicle);
        const EkCoord3d f = h ? h->GetNose() : m_vehicle->GetMatrix().row2;
        const float turn = Wrap(std::atan2(v.x, v.z) - std::atan2(f.x, f.z));
        const float climb = std::asin(std::fmax(-1.0f, std::fmin(1.0f, v.y))) -
                            std::asin(std::fmax(-1.0f, std::fmin(1.0f, f.y)));
        m_controls.SetValue(AICONTROL_BANK, turn * 150.0f);
        m_controls.SetValue(AICONTROL_PITCH, climb * 300.0f);
        // Slow for sharp turns and near the goal.
        const float left = std::sqrt((m_targetPos - m_vehicle->GetPos()).LengthSq());
        m_controls.SetValue(AICONTROL_THRUST, std::fabs(turn) > 0.8f || left < 4.0f ? -40.0f : 40.0f);
    }
};

// Turns at its bank rate, climbs at its pitch rate and flies along its
// nose at its throttle.
class Flyer : public VoVehicle, public Heading {
public:
    static constexpr float kTopSpeed = 8.0f;
    Flyer(NfUIDHeap* heap, NfMain* main, VoVehicleType* type) : VoVehicle(heap, main, type)
    {
        m_body.mass = 1.0;
        m_boxExtents = EkCoord3d(0.2f, 0.05f, 0.2f);
        m_boxPending = false;
    }
    bool IsAirCraft() override { return true; }
    void RefreshPhysics(float dt) override
    {
        m_yaw = Wrap(m_yaw + m_bank * dt);
        m_climb = std::fmax(-0.7f, std::fmin(0.7f, m_climb + m_pitch * dt));
        const EkCoord3d nose(std::sin(m_yaw) * std::cos(m_climb), std::sin(m_climb),
                             std::cos(m_yaw) * std::cos(m_climb));
        EkMatrixRot m;
        m.row2 = nose;
        m.row0 = Unit(EkCoord3d(nose.z, 0.0f, -nose.x)); // up x nose
        m.row1 = EkCoord3d(nose.y * m.row0.z - nose.z * m.row0.y, nose.z * m.row0.x - nose.x * m.row0.z,
                           nose.x * m.row0.y - nose.y * m.row0.x);
        m_body.orientation.FromMatrix(m);
        m_body.momentum = nose * (m_throttle * kTopSpeed * float(m_body.mass));
        m_body.angularMomentum = EkCoord3d();
        m_body.CalcAuxiliary();
    }
    VoAI* CreateAI(VoVehicle* vehicle) override { return new FlyerPilot(m_main, vehicle); }
    EkCoord3d GetNose() const override
    {
        return EkCoord3d(std::sin(m_yaw) * std::cos(m_climb), std::sin(m_climb), std::cos(m_yaw) * std::cos(m_climb));
    }

private:
    float m_yaw = 0.0f;
    float m_climb = 0.0f;
};

// Aims its turret at the actor it is told to attack.
class GunnerPilot : public VoAI {
public:
    GunnerPilot(NfMain* main, VoVehicle* vehicle) : VoAI(main, vehicle), m_gun(main, vehicle->GetFirstCannon())
    {
        m_arrivalRadius = 0.0f;
        SetAggression(50);
    }
    void SetAggression(int percent) override
    {
        VoAI::SetAggression(percent);
        m_gun.SetFireInterval(std::fmax(0.2f, 1.5f - m_aggression));
        m_gun.SetFireRange(30.0f + 40.0f * m_aggression);
    }
    void DoTask(VoAItask* task) override { VoAI::DoTask(task); }
    bool TaskCompleted(VoAItask* task) override { return VoAI::TaskCompleted(task); }
    void Think(float seconds) override
    {
        NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
        NfActor* target = m_mode == kAttack && engine ? engine->GetActorByUID(m_targetUid) : nullptr;
        m_gun.SetTargetPos(target ? target->GetTargetPos() : EkCoord3d());
        m_gun.Refresh(seconds);
    }
    VoCannonAI& GetGun() { return m_gun; }

private:
    VoCannonAI m_gun;
};

// A turret on a base plate: tower0 turns, cannon0 pitches, one muzzle.
class Emplacement : public VoVehicle {
public:
    Emplacement(NfUIDHeap* heap, NfMain* main, VoVehicleType* type) : VoVehicle(heap, main, type)
    {
        m_body.mass = 10.0;
        m_static = true;
        auto node = [](const char* name, EkSrtNode* parent) {
            auto* n = new EkNamedSrtNode;
            n->name.SetName(name);
            if (parent)
                n->SetParent(parent);
            return n;
        };
        if (!m_models[0]) {
            EkNamedSrtNode* plate = node("thirdperson", nullptr);
            EkNamedSrtNode* barrel = node("cannon0", node("tower0", plate));
            node("muzzle0_0", barrel)->localPos = EkCoord3d(0, 0, 0.5f);
            m_models[0] = plate;
        }
    }
    bool IsLandforce() override { return true; }
    void Initialize() override
    {
        VoVehicle::Initialize();
        NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
        NfType* ammo = database ? database->GetType("WpMgunAmmoTech0", true) : nullptr;
        // The vehicle owns its cannons; this one turns all round.
        (new VoCannon(this, nullptr, true, 0, ammo, 0.5f, 3.0f))->Restrict(-0.3f, 1.2f, -kPi, kPi);
    }
    // The plate stands where the emplacement does.
    void RefreshVehicle(float) override
    {
        if (!m_models[0])
            return;
        m_models[0]->localPos = m_body.pos;
        m_models[0]->NotifyChange();
    }
    VoAI* CreateAI(VoVehicle* vehicle) override { return new GunnerPilot(m_main, vehicle); }
};

template <class Unit> class UnitType : public VoVehicleType, Counted {
public:
    UnitType(NfDatabase* database, const char* name, void* module, const char* path)
        : VoVehicleType(database, name)
    {
        SetModulePath(path);
        SetModule(module);
        // They fly without model files, so they need none.
        while (NfDependency* d = GetDependencies()->GetFirst())
            delete d;
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        VoVehicleType::Load(); // no model files of their own
        return new Unit(heap, main, this);
    }
    bool Load() override
    {
        VoVehicleType::Load();
        return true;
    }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
};

class Recorder : public NfTypeInstance {
public:
    Recorder(NfUIDHeap* heap, NfMain* main, NfType* type) : NfTypeInstance(heap, main, type) {}
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        codes.push_back(event->GetType());
        NfTypeInstance::ProcessEvent(event);
    }
    std::vector<uint32_t> codes;
};

class RecorderType : public NfType, Counted {
public:
    RecorderType(NfDatabase* database, const char* name, void* module, const char* path) : NfType(database)
    {
        SetName(name);
        SetModulePath(path);
        SetModule(module);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Recorder(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
};

} // namespace
} // namespace aistandins

extern "C" {
VO_EXPORT int nfVersion = 101;
VO_EXPORT int* liveTypes = &aistandins::g_liveTypes;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    using namespace aistandins;
    new UnitType<Flyer>(database, "AcPilotStandIn", module, path);
    new UnitType<Emplacement>(database, "GuGunStandIn", module, path);
    for (const char* name : {"FxPersistentLight", "FxSmoke", "FxExplosionAnim"})
        new RecorderType(database, name, module, path);
    return true;
}
}
