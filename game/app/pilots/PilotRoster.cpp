/*
 * Reads, changes and creates the chunks of pilot rosters, each found by its four-letter id. The
 * readers accept a null roster or a missing chunk and give a default, so a file may lack whatever
 * has not been earned yet; the writers need a real container. Create writes the smallest such
 * file, and TitleText turns a score into a title by the table.
 */
#include "app/pilots/PilotRoster.h"

#include "platform/sys/Path.h"
#include "voengine/core/files/VoFiles.h"

#include <cstring>

namespace {

// Each row is an upper bound and its text. The bounds must rise from row to row, because TitleText
// stops at the first one above the score.
const int kTitleRows[PilotRoster::kTitles][2] = {
    {-150000, 434}, {-100000, 435}, {-50000, 436}, {-20000, 437}, {-15000, 438}, {-10000, 439},
    {-5000, 440},   {-1000, 441},   {1000, 442},   {2500, 443},   {5000, 444},   {10000, 445},
    {20000, 446},   {40000, 447},   {65000, 448},  {105000, 449}, {135000, 450}, {200000, 451},
    {270000, 452},  {350000, 453},  {425000, 454}, {550000, 455},
};

// The Latin-1 letters a pilot or game name may hold besides A-Z, a-z, 0-9
// and the underscore.
const unsigned char kLetters[] = {0xE5, 0xE4, 0xF6, 0xC5, 0xC4, 0xD6, 0xF8, 0xE6, 0xD8, 0xC6};

} // namespace

int PilotRoster::ReadInt(VoChunkContainer* roster, const char* id, int fallback)
{
    VoChunk* chunk = roster ? roster->GetChunkByID(VoChunk::MakeID(id)) : nullptr;
    // A chunk too short for an int counts as missing, so ReadInt never runs past its data.
    if (!chunk || chunk->GetSize() < 4)
        return fallback;
    return chunk->ReadInt();
}

std::string PilotRoster::ReadString(VoChunkContainer* roster, const char* id)
{
    VoChunk* chunk = roster ? roster->GetChunkByID(VoChunk::MakeID(id)) : nullptr;
    return chunk ? std::string(chunk->ReadString()) : std::string();
}

void PilotRoster::ReplaceInt(VoChunkContainer* roster, const char* id, int value)
{
    const int code = VoChunk::MakeID(id);
    // Asks for the first match again after each delete, so it ends only because a deleted chunk
    // leaves its container.
    while (VoChunk* old = roster->GetChunkByID(code))
        delete old;
    auto* chunk = new VoChunk;
    chunk->SetID(code);
    chunk->AddInt(value);
    roster->AddChunk(chunk);
}

// Never lowers a value: with 5 stored, 3 changes nothing and 7 replaces it. A missing or too short
// chunk is written whatever the value is.
void PilotRoster::RaiseInt(VoChunkContainer* roster, const char* id, int value)
{
    VoChunk* chunk = roster->GetChunkByID(VoChunk::MakeID(id));
    if (!chunk || chunk->GetSize() < 4 || chunk->ReadInt() < value)
        ReplaceInt(roster, id, value);
}

void PilotRoster::TitleRow(int i, int* threshold, int* text)
{
    *threshold = kTitleRows[i][0];
    *text = kTitleRows[i][1];
}

// A score equal to a bound belongs to the next row: 0 gives text 442, 1000 gives 443. From 550000
// on no bound is higher, and the last row is used.
int PilotRoster::TitleText(int score)
{
    for (const auto& row : kTitleRows)
        if (row[0] > score)
            return row[1];
    return kTitleRows[kTitles - 1][1];
}

std::string PilotRoster::FilePath(const std::string& file) { return std::string(kFolder) + "\\" + file; }

bool PilotRoster::IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > size_t(kNameLength))
        return false;
    for (unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain && !std::memchr(kLetters, c, sizeof kLetters))
            return false;
    }
    return true;
}

bool PilotRoster::Create(const std::string& name, const std::string& photo)
{
    const std::string path = FilePath(name + ".roster");
    // The name is checked first, so an unacceptable one never reaches the file system as a path.
    if (!IsValidName(name) || pl::FileExists(path.c_str()))
        return false;
    pl::MakeDirs(pl::ResolvePath(kFolder).c_str());
    VoChunkContainer roster;
    roster.SetID(VoChunk::MakeID("ROST"));
    // The container gets the chunk while it is still empty; the returned pointer is used to fill
    // it before the roster is written.
    auto add = [&roster](const char* id) {
        auto* chunk = new VoChunk;
        chunk->SetID(VoChunk::MakeID(id));
        roster.AddChunk(chunk);
        return chunk;
    };
    add("NAME")->AddString(name.c_str());
    add("PICT")->AddString(photo.c_str());
    VoChunk* medal = add("MEDA");
    // The name must come before the number, since MmPilotRoster::MedalNames reads a string from
    // the start of the chunk.
    medal->AddString("medal_rookie");
    medal->AddInt(1);
    return roster.Write(path.c_str());
}
