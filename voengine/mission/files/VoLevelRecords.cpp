/*
 * Converts level records to and from chunks and computes the integer sums that make up a level's
 * checksum. Writers and readers mirror each other field by field, so a change to the order on one
 * side needs the same change on the other. The sums use wrapping 32-bit arithmetic through Add and
 * Mul, and the interactive type, looked up by KindOf, picks both the number of stored integers and
 * the weights. WriteStaged and LeadingInt are separate helpers for saving a file and parsing a
 * number.
 */
#include "voengine/mission/files/VoLevelRecords.h"

#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/mission/files/VoChunkReader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace volevel {
namespace {

// The weights of the hash: the last character gets kPrimes[1].
constexpr int32_t kPrimes[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59};
// Hash indexes kPrimes with the distance from the end, 1 to 15, so this must stay below the
// table's 16 entries.
constexpr size_t kHashedCharacters = 15;

struct KindName {
    VoInteractiveKind kind;
    const char* name;
    int values;
};
// The counts match the number of weights InteractiveSum uses for each kind; change them together.
const KindName kKinds[] = {
    {VoInteractiveKind::kDoor, "IaDoor", 8},     {VoInteractiveKind::kHatch, "IaHatch", 8},
    {VoInteractiveKind::kBlind, "IaBlind", 2},   {VoInteractiveKind::kWindow, "IaWindow", 2},
    {VoInteractiveKind::kLightSwitch, "IaLightswitch", 1},
};

// The finite test also turns away NaN and infinity, which float bits taken from a file can hold.
bool IsPlacement(float v)
{
    return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

// The sum of the prime-weighted values plus one each (the form every
// interactive sum shares).
int32_t Weighted(const std::vector<int32_t>& values, std::initializer_list<int32_t> weights)
{
    int32_t sum = 0;
    size_t i = 0;
    for (int32_t w : weights) {
        // A missing value counts as 0 and still adds its weight. Weights {13, 17} with the single
        // value 2 give 13 * 3 + 17 * 1 = 56.
        const int32_t v = i < values.size() ? values[i] : 0;
        sum = Add(sum, Mul(w, Add(v, 1)));
        ++i;
    }
    return sum;
}

} // namespace

int ObjectId() { return VoChunk::MakeID("OBJE"); }
int ModelId() { return VoChunk::MakeID("MODL"); }
int InteractiveId() { return VoChunk::MakeID("IAOB"); }
int HouseId() { return VoChunk::MakeID("HOUS"); }
int ChecksumId() { return VoChunk::MakeID("GCCS"); }
int LevelFileId() { return VoChunk::MakeID("FHOU"); }

VoInteractiveKind KindOf(const std::string& type)
{
    for (const KindName& k : kKinds)
        if (pl::EqualNoCase(type.c_str(), k.name))
            return k.kind;
    return VoInteractiveKind::kUnknown;
}

int ValueCount(VoInteractiveKind kind)
{
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return k.values;
    return 0;
}

int32_t Add(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is formed unsigned, where it wraps modulo
    // 2^32.
    return int32_t(uint32_t(a) + uint32_t(b));
}

int32_t Mul(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) * uint32_t(b));
}

int32_t Finish(int32_t sum)
{
    // Negated as unsigned because INT_MIN has no positive counterpart; it comes back as INT_MIN,
    // so the result can still be negative in that one case.
    return sum < 0 ? int32_t(0u - uint32_t(sum)) : sum;
}

int32_t Hash(const char* text)
{
    if (!text)
        return 0;
    const size_t n = std::strlen(text);
    uint32_t sum = uint32_t(n);
    // Starts at most 15 characters before the end; earlier ones count through the length alone.
    // "Ab" gives 2 + 97 * 7 + 98 * 5 = 1171, the same as "ab".
    for (size_t i = n > kHashedCharacters ? n - kHashedCharacters : 0; i < n; ++i) {
        // The explicit signed char makes bytes above 127 negative on every platform, whatever the
        // sign of plain char.
        int32_t c = static_cast<signed char>(text[i]);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        sum += uint32_t(c) * uint32_t(kPrimes[n - i]);
    }
    return int32_t(sum);
}

int32_t Hash(const std::string& text)
{
    return Hash(text.c_str());
}

int32_t Term(int32_t k, float v)
{
    // Exact in a double (a 6-bit factor and a 24-bit mantissa); a value
    // the readers refuse is never summed, and one that slipped past is
    // clamped rather than converted out of range.
    const double product = double(k) * double(v);
    // Written as a negated "less than" so that NaN, which fails every such comparison, also ends
    // here.
    if (!(std::fabs(product) < 9.0e18))
        return 0;
    // The conversion to int64_t drops the fraction toward zero: 41 * -1.5 = -61.5 becomes -61.
    return int32_t(uint32_t(uint64_t(int64_t(product))));
}

int32_t ObjectSum(const VoLevelObjectRecord& r)
{
    int32_t s = Add(Hash(r.room), Hash(r.path));
    const int32_t weights[6] = {41, 53, 37, 31, 47, 59};
    // Each product is truncated before it is added. With x and y both 0.5 the terms are 20 and 26,
    // together 46, while adding first would give 47.
    for (int i = 0; i < 3; ++i)
        s = Add(s, Term(weights[i], r.pos[i]));
    for (int i = 0; i < 3; ++i)
        s = Add(s, Term(weights[3 + i], r.angles[i]));
    return s;
}

int32_t ModelSum(const VoLevelModelRecord& r)
{
    int32_t s = ObjectSum(r);
    s = Add(s, Hash(r.name));
    s = Add(s, Hash(r.pickup));
    s = Add(s, Hash(r.squad));
    s = Add(s, Mul(53, r.team));
    // The offsets let a setting of 0 still count. The defaults aiOn 1, stayInRoom 1 and aggression
    // 50 add 59 * 4 + 5 * 4 + 7 * 52 = 620.
    s = Add(s, Mul(59, Add(r.aiOn, 3)));
    s = Add(s, Mul(5, Add(r.stayInRoom, 3)));
    s = Add(s, Mul(7, Add(r.aggression, 2)));
    return s;
}

int32_t InteractiveSum(const VoInteractiveRecord& r)
{
    const int32_t names = Add(Hash(r.type), Hash(r.actor));
    switch (KindOf(r.type)) {
    case VoInteractiveKind::kDoor:
        return Mul(Add(names, Weighted(r.values, {37, 41, 13, 17, 19, 23, 29, 31})), 100);
    case VoInteractiveKind::kHatch:
        return Mul(Add(names, Weighted(r.values, {37, 41, 13, 17, 19, 23, 29, 31})), 1000);
    case VoInteractiveKind::kBlind:
        // Blinds leave out the names and the scale factor, so two blinds with equal values have
        // equal sums. The values 0 and 1 give 13 * 1 + 17 * 2 = 47.
        return Weighted(r.values, {13, 17});
    case VoInteractiveKind::kWindow:
        return Mul(Add(names, Weighted(r.values, {31, 29})), 10000);
    case VoInteractiveKind::kLightSwitch:
        return Mul(Add(names, Weighted(r.values, {41})), 10);
    case VoInteractiveKind::kUnknown:
        break;
    }
    return 0;
}

namespace {

// This layout of six floats and two texts is shared by OBJE and the front of MODL; GetObject and
// VoLevelFile::Read expect the same order.
void PutObject(VoChunk& c, const VoLevelObjectRecord& r)
{
    for (float v : r.pos)
        c.AddFloat(v);
    for (float v : r.angles)
        c.AddFloat(v);
    c.AddString(r.room.c_str());
    c.AddString(r.path.c_str());
}

bool GetObject(VoChunkReader& in, VoLevelObjectRecord* r)
{
    for (float& v : r->pos)
        in.ReadFloat(&v);
    for (float& v : r->angles)
        in.ReadFloat(&v);
    in.ReadText(&r->room);
    in.ReadText(&r->path);
    // Checked before the numbers are looked at, since a failed read leaves a float at its earlier
    // value.
    if (!in.Ok())
        return false;
    for (int i = 0; i < 3; ++i)
        if (!IsPlacement(r->pos[i]) || !IsPlacement(r->angles[i]))
            return false;
    return true;
}

} // namespace

std::unique_ptr<VoChunk> WriteObject(const VoLevelObjectRecord& r)
{
    auto c = std::make_unique<VoChunk>();
    c->SetID(ObjectId());
    PutObject(*c, r);
    return c;
}

std::unique_ptr<VoChunk> WriteModel(const VoLevelModelRecord& r)
{
    auto c = std::make_unique<VoChunk>();
    c->SetID(ModelId());
    PutObject(*c, r);
    c->AddString(r.name.c_str());
    c->AddInt(r.team);
    c->AddString(r.squad.c_str());
    c->AddInt(r.aiOn);
    c->AddString(r.pickup.c_str());
    c->AddInt(r.stayInRoom);
    // Stays last, because ReadModel treats it as the one field that may be absent.
    c->AddInt(r.aggression);
    return c;
}

std::unique_ptr<VoChunk> WriteInteractive(const VoInteractiveRecord& r)
{
    auto c = std::make_unique<VoChunk>();
    c->SetID(InteractiveId());
    c->AddString(r.type.c_str());
    c->AddString(r.actor.c_str());
    // The type decides the count, not the vector: surplus values are dropped and missing ones are
    // written as 0. An unknown type gets just its two names.
    const size_t n = size_t(ValueCount(KindOf(r.type)));
    for (size_t i = 0; i < n; ++i)
        c->AddInt(i < r.values.size() ? r.values[i] : 0);
    return c;
}

bool ReadObject(const VoChunk* chunk, VoLevelObjectRecord* r)
{
    VoChunkReader in(chunk);
    return GetObject(in, r);
}

bool ReadModel(const VoChunk* chunk, VoLevelModelRecord* r)
{
    VoChunkReader in(chunk);
    if (!GetObject(in, r))
        return false;
    in.ReadText(&r->name);
    in.ReadInt(&r->team);
    in.ReadText(&r->squad);
    in.ReadInt(&r->aiOn);
    in.ReadText(&r->pickup);
    in.ReadInt(&r->stayInRoom);
    // Must come before the test of Left, which is 0 after a failure and would let a truncated
    // record pass for an older one.
    if (!in.Ok())
        return false;
    // Older records end before the aggression.
    if (in.Left() >= 4)
        in.ReadInt(&r->aggression);
    return true;
}

bool ReadInteractive(const VoChunk* chunk, VoInteractiveRecord* r)
{
    VoChunkReader in(chunk);
    in.ReadText(&r->type);
    in.ReadText(&r->actor);
    if (!in.Ok())
        return false;
    const VoInteractiveKind kind = KindOf(r->type);
    if (kind == VoInteractiveKind::kUnknown)
        return false;
    // Sized from the type before reading, so a record with fewer integers than its type needs
    // fails in the loop.
    r->values.assign(size_t(ValueCount(kind)), 0);
    for (int32_t& v : r->values)
        in.ReadInt(&v);
    return in.Ok();
}

bool WriteStaged(const std::string& path, const void* data, size_t size)
{
    const std::string staged = path + ".new";
    FILE* f = pl::FOpen(staged.c_str(), "wb");
    if (!f)
        return false;
    const bool whole = std::fwrite(data, 1, size, f) == size;
    // The close comes first so that it runs even after a short write, and it counts because
    // buffered bytes may reach the disk only then. The rename follows a complete, closed file;
    // otherwise the staged one is removed.
    if (std::fclose(f) != 0 || !whole || !pl::RenameFile(staged.c_str(), path.c_str())) {
        pl::RemoveFile(staged.c_str());
        return false;
    }
    return true;
}

int32_t LeadingInt(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Holding v at 2147483648 keeps the next multiplication by 10 far inside long long,
        // however many digits follow. That value is one above INT_MAX, so it serves as the
        // overflow mark below and is also the exact size of INT_MIN.
        v = v * 10 + (*p - '0');
        if (v > (long long)INT_MAX + 1)
            v = (long long)INT_MAX + 1;
    }
    // "-2147483648" and anything lower both give INT_MIN here, while "-12abc" stops at the letter
    // and gives -12.
    if (negative)
        return v > INT_MAX ? INT_MIN : int32_t(-v);
    return v > INT_MAX ? INT_MAX : int32_t(v);
}

} // namespace volevel
