// A type plug-in with one vehicle type, "TestFlyer", whose instances write
// every flight event they get on the console ("flight <event> <value>"), so
// that a test can see what a player's keys and joystick send.
#include "TestPlugin.h"

#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/VoVehicle.h"

namespace {

// Prints the flight events a vehicle receives and ends their handling there, so the listed control
// and weapon events do not reach VoVehicle, while other events go on to it. typeCreate makes a
// FlyerType, whose CreateInstance makes the Flyer that does the printing.
class Flyer : public VoVehicle {
public:
    Flyer(NfUIDHeap* heap, NfMain* main, NfType* type) : VoVehicle(heap, main, type, 0) {}

    void ProcessEvent(NfEvent* event) override
    {
        switch (event->GetType()) {
        case EVENT_MOVE_SET:
        case EVENT_STRAFE_SET:
        case EVENT_TURN_SET:
        case EVENT_PITCH_SET:
        case EVENT_THRUST_SET:
        case EVENT_THRUST_APPLY:
        case EVENT_BANK_SET:
        case EVENT_YAW_SET:
        case EVENT_PRIMARY_ATTACK:
        case EVENT_SECONDARY_ATTACK:
            // An event whose payload is not an integer prints nothing, yet the return below still
            // keeps it from the base class.
            if (const NfEventInteger* e = event->As<NfEventInteger>())
                GetMain()->Write("flight %s %d\n", event->GetTypeName(), int(e->GetValue()));
            return;
        case EVENT_WEAPON_CYCLE:
            GetMain()->Write("flight %s\n", event->GetTypeName());
            return;
        case EVENT_WEAPON_USE:
            if (const NfEventString* e = event->As<NfEventString>())
                GetMain()->Write("flight %s %s\n", event->GetTypeName(), e->GetString());
            return;
        default:
            // Without this call the vehicle would lose the base class's handling of the events not
            // listed above.
            VoVehicle::ProcessEvent(event);
            return;
        }
    }
    // Body and position are default values and the room is null, so a caller must check the room
    // before using it.
    PhOBB GetBody() override { return PhOBB(); }
    EkCoord3d GetPos() override { return EkCoord3d(); }
    EkRoom* GetRoom() override { return nullptr; }
};

class FlyerType : public testplugin::Type {
public:
    using testplugin::Type::Type;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Flyer(heap, main, this); }
};

} // namespace

extern "C" {
VO_EXPORT int nfVersion = 101;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    new FlyerType(database, "TestFlyer", module, path);
    return true;
}
}
