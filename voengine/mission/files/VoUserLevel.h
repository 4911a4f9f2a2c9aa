#pragma once
#include "voengine/mission/files/VoLevelRecords.h"

#include <string>
#include <vector>

class VoChunkContainer;

// A user level (".level") as plain records: the house world, the placed
// objects in list order (newest first) and the interactive objects' states.
// Writing builds the "FHOU" chunk file with its level checksum (GCCS), the
// format the mission's level loader reads too.
class VoUserLevel {
public:
    // One placed object: scenery (OBJE), a unit (MODL) or one that writes
    // no record (no node yet) but still counts in the checksum.
    struct Placed {
        enum Kind { kNoRecord, kObject, kModel };
        Kind kind = kNoRecord;
        VoLevelModelRecord record;
    };

    // Where user levels and their scripts are kept.
    static constexpr const char* kFolder = "User\\Save\\Levels";
    // The only folder a level's house world may come from.
    static constexpr const char* kWorldFolder = "Game\\Worlds";

    std::string house;
    std::vector<Placed> objects;
    std::vector<VoInteractiveRecord> interactives;

    // The level checksum as GCCS stores it.
    int32_t Checksum() const;
    // The chunk file: HOUS, GCCS, the records, then the IAOB records.
    void Build(VoChunkContainer& file) const;
    // Build, staged beside path and renamed over it; the folder is made
    // when missing. False (nothing changed) when it cannot be written.
    bool Save(const std::string& path) const;

    // The records of a chunk file: the house (empty when absent), every
    // OBJE record in file order, then every MODL record, then the IAOB
    // records; a short or damaged record is skipped and counted.
    int Read(VoChunkContainer& file);

    // A house path a level may name: a safe relative path in kWorldFolder.
    static bool IsHousePath(const std::string& path);
    // "User\Save\Levels\<name><extension>".
    static std::string PathOf(const std::string& name, const char* extension);
    // The text after the last "\" or "/" up to the last ".".
    static std::string BaseName(const std::string& path);
};
