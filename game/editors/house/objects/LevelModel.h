#pragma once
#include "editors/house/objects/LevelObject.h"

#include <string>

struct VoLevelModelRecord;

// A placed unit, pickup or marker (HeYellow, HeBlue, HeGreen): a placed
// object with a name and the settings of its computer pilot.
class LevelModel : public LevelObject {
public:
    // The settings that run from 0 to 100.
    static constexpr int kDefaultValue = 50;

    // Named "model%d" with the list's next model number.
    LevelModel(LevelObjectList& list, ObjectCatalogEntry* entry);
    ~LevelModel() override;

    LevelModel* AsModel() override { return this; }
    std::unique_ptr<VoChunk> WriteChunk() override;
    int32_t Checksum() override;
    void OpenSettings() override;
    const char* InfoText(bool cheat) override;

    // The MODL record's fields; false without node or entry.
    bool GetModelRecord(VoLevelModelRecord* record);
    // Takes the settings a MODL record stores (name, team, squad, AI on,
    // pickup, stay in room, aggression).
    void ApplyRecord(const VoLevelModelRecord& record);

    // A null text changes nothing.
    void SetName(const char* text);
    void SetSquad(const char* text);
    void SetPickup(const char* text);

    const std::string& GetName() const { return m_name; }
    const std::string& GetSquad() const { return m_squad; }
    const std::string& GetPickup() const { return m_pickup; }

    int team = 0;
    int rank = 0;
    int aiOn = 1;
    int stayInRoom = 1;
    int aggression = kDefaultValue;
    int skill = kDefaultValue;
    int attackPrio = kDefaultValue;
    int pickupPrio = kDefaultValue;
    int patrolPrio = kDefaultValue;

private:
    std::string m_name;
    std::string m_squad;
    std::string m_pickup;
};
