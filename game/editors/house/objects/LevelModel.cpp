/*
 * Adds a unit's name and pilot settings to a placed object and carries them to and from its level
 * record. WriteChunk and Checksum both start from GetModelRecord, which lets the base class fill
 * in the placement first. ApplyRecord is the way back for the settings alone; the node is placed
 * separately.
 */
#include "editors/house/objects/LevelModel.h"

#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "editors/house/objects/UnitSettingsWindow.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/mission/files/VoLevelRecords.h"

#include <cstdio>

namespace {
constexpr const char* kInfoFormat = "%s\n%s\n\nAgressive\n   %d/100\nSkill\n   %d/100\nAttack prio\n   %d/100\n"
                                    "Pickup prio\n   %d/100\nPatrol prio\n   %d/100\n\nStay in room\n   %s\nAi\n   %s";

const char* TrueFalse(int on)
{
    return on ? "true" : "false";
}
} // namespace

LevelModel::LevelModel(LevelObjectList& list, ObjectCatalogEntry* entry) : LevelObject(list, entry)
{
    // Takes a number even when ApplyRecord renames the unit afterwards, so loaded units use up
    // numbers too.
    m_name = "model" + std::to_string(list.TakeModelNumber());
}

LevelModel::~LevelModel() = default;

void LevelModel::SetName(const char* text)
{
    if (text)
        m_name = text;
}

void LevelModel::SetSquad(const char* text)
{
    if (text)
        m_squad = text;
}

void LevelModel::SetPickup(const char* text)
{
    if (text)
        m_pickup = text;
}

bool LevelModel::GetModelRecord(VoLevelModelRecord* record)
{
    if (!GetRecord(record))
        return false;
    record->name = m_name;
    record->team = team;
    record->squad = m_squad;
    record->aiOn = aiOn;
    record->pickup = m_pickup;
    record->stayInRoom = stayInRoom;
    record->aggression = aggression;
    return true;
}

// Rank, skill and the three priorities are not taken from the record and keep their present
// values. The list's model counter is not raised here either.
void LevelModel::ApplyRecord(const VoLevelModelRecord& record)
{
    m_name = record.name;
    team = record.team;
    m_squad = record.squad;
    aiOn = record.aiOn;
    m_pickup = record.pickup;
    stayInRoom = record.stayInRoom;
    aggression = record.aggression;
}

std::unique_ptr<VoChunk> LevelModel::WriteChunk()
{
    VoLevelModelRecord record;
    if (!GetModelRecord(&record))
        return nullptr;
    return volevel::WriteModel(record);
}

int32_t LevelModel::Checksum()
{
    VoLevelModelRecord record;
    return GetModelRecord(&record) ? volevel::ModelSum(record) : 0;
}

void LevelModel::OpenSettings()
{
    UnitSettingsWindow::Open(*this);
}

const char* LevelModel::InfoText(bool)
{
    // The display name comes from a catalogue file: sized to fit, not cut.
    const char* display = GetEntry() ? GetEntry()->GetDisplayName().c_str() : "";
    // The first pass only measures. Both calls must pass the same values in the same order, or the
    // length no longer fits.
    const int n = std::snprintf(nullptr, 0, kInfoFormat, display, m_name.c_str(), aggression, skill, attackPrio,
                                pickupPrio, patrolPrio, TrueFalse(stayInRoom), TrueFalse(aiOn));
    if (n < 0)
        return nullptr;
    // n leaves out the terminator that snprintf writes: a text of 200 characters needs 201 here,
    // and the resize below drops the extra one again.
    m_infoText.assign(size_t(n) + 1, '\0');
    std::snprintf(&m_infoText[0], m_infoText.size(), kInfoFormat, display, m_name.c_str(), aggression, skill,
                  attackPrio, pickupPrio, patrolPrio, TrueFalse(stayInRoom), TrueFalse(aiOn));
    m_infoText.resize(size_t(n));
    return m_infoText.c_str();
}
