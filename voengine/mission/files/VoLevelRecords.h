#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VoChunk;

// The records of a user level (".level"), as the house editor writes them
// and the editor, the generator and the mission read them back: placed
// scenery (OBJE), units, pickups and markers (MODL) and the state of the
// world's interactive objects (IAOB). Every reader is bounded: a record
// that ends early, or holds a float that is not finite or beyond
// kMaxCoordinate, is refused.

// A placed scenery object.
struct VoLevelObjectRecord {
    float pos[3] = {};
    // Rotation about X, Y and Z in radians (rebuilt Z, then X, then Y).
    float angles[3] = {};
    std::string room;
    // The catalogue file, folder "\" file name.
    std::string path;
};

// A placed unit, pickup or marker and its computer pilot's settings.
struct VoLevelModelRecord : VoLevelObjectRecord {
    std::string name;
    int32_t team = 0;
    std::string squad;
    int32_t aiOn = 1;
    std::string pickup;
    int32_t stayInRoom = 1;
    int32_t aggression = 50;
};

// An interactive object's saved state: its type ("IaDoor", ...), the name
// of the world null that places it and the integers its type stores.
struct VoInteractiveRecord {
    std::string type;
    std::string actor;
    std::vector<int32_t> values;
};

// The interactive types a level stores, compared ignoring case.
enum class VoInteractiveKind { kDoor, kHatch, kBlind, kWindow, kLightSwitch, kUnknown };

namespace volevel {

// Positions and angles beyond this are not a placement in a house; refusing
// them keeps every checksum product inside 64 bits.
constexpr float kMaxCoordinate = 1.0e6f;

// The record ids, and the level file's own.
int ObjectId();     // "OBJE"
int ModelId();      // "MODL"
int InteractiveId(); // "IAOB"
int HouseId();      // "HOUS"
int ChecksumId();   // "GCCS"
int LevelFileId();  // "FHOU"

VoInteractiveKind KindOf(const std::string& type);
// How many integers an interactive type stores (0 for an unknown type).
int ValueCount(VoInteractiveKind kind);

// The string hash of the record sums: n + the last min(n, 15) characters,
// each (lowered when "A" to "Z", taken as a signed byte) times a prime from
// 5 (the last) to 59. Null hashes to 0.
int32_t Hash(const char* text);
int32_t Hash(const std::string& text);
// k v truncated toward zero, keeping the low 32 bits.
int32_t Term(int32_t k, float v);

int32_t ObjectSum(const VoLevelObjectRecord& r);
int32_t ModelSum(const VoLevelModelRecord& r);
int32_t InteractiveSum(const VoInteractiveRecord& r);
// The level checksum's start, 101, its terms per object and per
// interactive object, and its end: the absolute value (wrapping).
constexpr int32_t kChecksumStart = 101;
constexpr int32_t kPerObject = 7;
constexpr int32_t kPerInteractive = 3;
int32_t Add(int32_t a, int32_t b);
int32_t Mul(int32_t a, int32_t b);
int32_t Finish(int32_t sum);

std::unique_ptr<VoChunk> WriteObject(const VoLevelObjectRecord& r);
std::unique_ptr<VoChunk> WriteModel(const VoLevelModelRecord& r);
std::unique_ptr<VoChunk> WriteInteractive(const VoInteractiveRecord& r);

// False for a short record or a float that is not a placement. A model
// record may end before its aggression (which then stays 50).
bool ReadObject(const VoChunk* chunk, VoLevelObjectRecord* r);
bool ReadModel(const VoChunk* chunk, VoLevelModelRecord* r);
// False for a short record or an unknown type.
bool ReadInteractive(const VoChunk* chunk, VoInteractiveRecord* r);

// Writes the bytes to a file beside path and renames it over path, so
// that a failed write leaves the old file as it was.
bool WriteStaged(const std::string& path, const void* data, size_t size);

// The leading decimal digits of a text (an optional sign first), clamped to
// the int range; 0 when there are none.
int32_t LeadingInt(const char* text);

} // namespace volevel
