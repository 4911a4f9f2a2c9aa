// A type plug-in of stand-ins for the objects mission scripts act on: an
// aircraft the flight events fly ("MsFlyer": throttle along the nose, turn
// about the vertical), a pickup ("PuTestPickup"), the pickup spawner
// ("PuSpawn"), a breakable that can hide a pickup ("iabreakable") and a door
// ("IaTestDoor"). Each writes every event it gets on the console as
// "standin <type> <event> <payload bytes in hex>", so that a test sees what
// a script sent, in order.
#include "TestPlugin.h"

#include "ek/scene/math/EkQuaternion.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/pickups/NfPickupHolder.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/objects/VoVehicle.h"

#include <cmath>
#include <string>

namespace missionstandins {
namespace {

void Record(NfMain* main, const char* type, const NfEvent* event)
{
    if (!main)
        return;
    std::string bytes;
    static const char kHex[] = "0123456789abcdef";
    for (int i = int(NfEvent::kHeaderSize); i < event->GetSize(); ++i) {
        const unsigned char b = event->GetData()[i];
        bytes += kHex[b >> 4];
        bytes += kHex[b & 15];
    }
    main->Write("standin %s %s %s\n", type, event->GetTypeName(), bytes.c_str());
}

bool Recorded(uint32_t code)
{
    // The per-frame passes would drown what the scripts sent.
    return code != EVENT_PRERENDER && code != EVENT_POSTRENDER && code != EVENT_RENDER &&
           code != EVENT_REFRESH_LOCAL && code != EVENT_REFRESH_SERVER && code != EVENT_REFRESH_REMOTE &&
           code != EVENT_STATE_REQ;
}

// Flies along its nose at its throttle (kSpeed units a second at full) and
// turns about the vertical at its turn rate (radians a second).
class Flyer : public VoVehicle {
public:
    static constexpr float kSpeed = 8.0f;

    Flyer(NfUIDHeap* heap, NfMain* main, NfType* type) : VoVehicle(heap, main, type, 0)
    {
        m_body.mass = 1.0;
        m_boxExtents = EkCoord3d(0.2f, 0.05f, 0.2f);
        m_boxPending = false;
    }
    bool IsAirCraft() override { return true; }
    void ProcessEvent(NfEvent* event) override
    {
        if (Recorded(event->GetType()))
            Record(m_main, "MsFlyer", event);
        VoVehicle::ProcessEvent(event);
    }
    void RefreshPhysics(float dt) override
    {
        EkMatrixRot r = GetMatrix();
        if (m_turn != 0.0f) {
            r.RotateByYAxis(m_turn * dt);
            m_body.orientation.FromMatrix(r);
            m_body.orientation.Normalize();
        }
        m_body.momentum = r.row2 * (m_throttle * kSpeed * float(m_body.mass));
        m_body.angularMomentum = EkCoord3d();
        m_body.CalcAuxiliary();
    }
};

// Records what it is told; an actor so that scripts can address it by name.
class Thing : public NfActor, public NfPickupHolder {
public:
    Thing(NfUIDHeap* heap, NfMain* main, NfType* type, const char* kind)
        : NfActor(heap, main, type, 0), m_kind(kind)
    {
    }
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        if (Recorded(event->GetType()))
            Record(m_main, m_kind, event);
        NfActor::ProcessEvent(event);
    }
    PhOBB GetBody() override { return PhOBB(); }
    EkCoord3d GetPos() override { return EkCoord3d(); }
    EkRoom* GetRoom() override { return nullptr; }
    const char* GetPickupType() const override { return m_pickup.c_str(); }
    void SetPickupType(const char* name) override
    {
        m_pickup = name ? name : "";
        if (m_main)
            m_main->Write("standin %s hides %s\n", m_kind, m_pickup.c_str());
    }

private:
    const char* m_kind;
    std::string m_pickup;
};

class FlyerType : public testplugin::Type {
public:
    using testplugin::Type::Type;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Flyer(heap, main, this); }
};

class ThingType : public testplugin::Type {
public:
    ThingType(NfDatabase* database, const char* name, void* module, const char* path)
        : testplugin::Type(database, name, module, path), m_kind(name)
    {
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return new Thing(heap, main, this, m_kind);
    }

private:
    const char* m_kind;
};

} // namespace
} // namespace missionstandins

extern "C" {
VO_EXPORT int nfVersion = 101;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    using namespace missionstandins;
    new FlyerType(database, "MsFlyer", module, path);
    for (const char* name : {"PuTestPickup", "PuSpawn", "iabreakable", "IaTestDoor"})
        new ThingType(database, name, module, path);
    return true;
}
}
