// Stand-ins for the aircraft plug-in's types until it exists: one vehicle
// type per demo aircraft, with the ratings the aircraft screens show (stats
// 0 speed, 1 control, 3 armour, 4 fuel, 6 wing and 7 tail sticker size),
// its skins from its model folder, and a Load that fails on request.
#include "TestPlugin.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

namespace {

int g_liveAircraft = 0;
bool g_failLoad = false;

struct Ratings {
    const char* type;
    float stats[8];
};

const Ratings kRatings[] = {
    {"AcHurricane", {0.5f, 0.75f, 0.0f, 0.75f, 1.0f, 0.0f, 0.3f, 0.2f}},
    {"AcFw190", {0.75f, 0.5f, 0.0f, 0.75f, 0.5f, 0.0f, 0.25f, 0.15f}},
    {"AcBf109", {0.75f, 0.75f, 0.0f, 0.25f, 0.25f, 0.0f, 0.2f, 0.1f}},
    {"ZeDareziz", {1.0f, 0.25f, 0.0f, 0.0f, 0.5f, 0.0f, 0.35f, 0.25f}},
};

class AircraftType : public VoVehicleType {
public:
    AircraftType(NfDatabase* database, const Ratings& ratings, void* module, const char* path)
        : VoVehicleType(database, ratings.type), m_ratings(ratings)
    {
        ++g_liveAircraft;
        SetModulePath(path);
        SetModule(module);
    }
    ~AircraftType() override { --g_liveAircraft; }
    NfTypeInstance* CreateInstance(NfUIDHeap*, NfMain*) override { return nullptr; }
    bool IsLastTypeOfModule() override { return g_liveAircraft == 1; }
    bool Load() override { return !g_failLoad && VoVehicleType::Load(); }
    float GetVehicleStat(VEHICLE_STAT stat) override { return stat >= 0 && stat < 8 ? m_ratings.stats[stat] : 0.0f; }

private:
    const Ratings& m_ratings;
};

} // namespace

extern "C" {
VO_EXPORT int nfVersion = 101;
// Set to make every Load of the module's types fail.
VO_EXPORT bool* failLoad = &g_failLoad;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    for (const Ratings& r : kRatings)
        new AircraftType(database, r, module, path);
    return true;
}
}
