#pragma once
#include "voengine/objects/vehicles/VoVehicleType.h"

// The type of the enemy ground base placed in the house by level nulls: a
// built-in vehicle type ("GuAxisBase", module path "$Internal") of team 3,
// squad 1991. The type database makes it (new GuAxisBaseType(database));
// the database owns it from then on.
class GuAxisBaseType : public VoVehicleType {
public:
    static constexpr const char* kName = "GuAxisBase";
    static constexpr int kTeam = 3;
    static constexpr int kSquad = 1991;

    explicit GuAxisBaseType(NfDatabase* database);

    // The model must load (each time: nothing marks the type loaded).
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool IsLastTypeOfModule() override { return false; }

    int GetTeam() const { return m_team; }
    int GetSquad() const { return m_squad; }

private:
    int m_team = kTeam;
    int m_squad = kSquad;
    bool m_loaded = false;
};
