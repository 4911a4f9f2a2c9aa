/*
 * Looks an aircraft up by its type name in a fixed table to write its catalogue file and to hand
 * out its extra paint schemes. Both public uses go through the same search, and a type without a
 * row still gets a file, with the type name as display name, but no schemes. Nothing is kept
 * between calls, so their order is free.
 */
#include "AircraftCatalog.h"
#include "UnitObject.h"

#include "voengine/core/files/VoFiles.h"

#include <cstring>

namespace housegen {
namespace {

struct Catalog {
    const char* type;
    const char* displayName;
    // AircraftSkins returns this array as a bare pointer, so its readers have to count with
    // kSkinsPerAircraft.
    AircraftSkin skins[kSkinsPerAircraft];
};

const Catalog kCatalog[] = {
    {"AcHurricane",
     "Hawker Hurricane",
     {{"Desert", EkColorFlt(0.74f, 0.6f, 0.38f), EkColorFlt(0.5f, 0.36f, 0.22f), EkColorFlt(0.55f, 0.7f, 0.82f)},
      {"Nightfighter", EkColorFlt(0.16f, 0.17f, 0.19f), EkColorFlt(0.08f, 0.08f, 0.1f),
       EkColorFlt(0.1f, 0.1f, 0.1f)}}},
    {"AcFw190",
     "Focke-Wulf Fw 190",
     {{"Arctic", EkColorFlt(0.9f, 0.9f, 0.88f), EkColorFlt(0.55f, 0.58f, 0.6f), EkColorFlt(0.8f, 0.84f, 0.88f)},
      {"Yellownose", EkColorFlt(0.45f, 0.5f, 0.36f), EkColorFlt(0.86f, 0.72f, 0.16f),
       EkColorFlt(0.62f, 0.7f, 0.78f)}}},
    {"AcBf109",
     "Messerschmitt Bf 109",
     {{"Tropical", EkColorFlt(0.78f, 0.66f, 0.42f), EkColorFlt(0.46f, 0.42f, 0.3f), EkColorFlt(0.6f, 0.72f, 0.84f)},
      {"Mottled", EkColorFlt(0.56f, 0.6f, 0.5f), EkColorFlt(0.26f, 0.32f, 0.24f), EkColorFlt(0.7f, 0.76f, 0.8f)}}},
    {"ZeDareziz",
     "Dareziz",
     {{"Racing_Blue", EkColorFlt(0.16f, 0.3f, 0.72f), EkColorFlt(0.9f, 0.9f, 0.92f), EkColorFlt(0.9f, 0.9f, 0.92f)},
      {"Chequered", EkColorFlt(0.92f, 0.92f, 0.9f), EkColorFlt(0.1f, 0.1f, 0.1f), EkColorFlt(0.7f, 0.1f, 0.1f)}}},
};

const Catalog* Find(const AircraftDef& a)
{
    for (const Catalog& c : kCatalog)
        if (std::strcmp(c.type, a.type) == 0)
            return &c;
    return nullptr;
}

} // namespace

std::string AircraftObjectPath(const AircraftDef& a)
{
    return std::string("Game/Objects/Aircrafts/") + a.type + ".object";
}

bool WriteAircraftObject(const std::string& path, const AircraftDef& a)
{
    const Catalog* c = Find(a);
    const std::string t = a.type;
    // For AcFw190 this gives NAME "Focke-Wulf Fw 190" and EKFF
    // "Graphics\Models\AcFw190\AcFw190.ekf". The paths inside the file use backslashes, unlike the
    // path the file itself is written to.
    const std::string texts[][2] = {
        {"NAME", c ? c->displayName : t},
        // The model's folder holds its skins; the default one is
        // "Textures".
        {"TEXU", "Graphics\\Models\\" + t + "\\Textures\\"},
        {"MESH", "thirdperson"},
        {"EKFF", "Graphics\\Models\\" + t + "\\" + t + ".ekf"},
        // The house editor places aircraft as units.
        {"TYPE", kUnitType},
        {"CATG", kUnitCategory},
    };
    VoChunkContainer file;
    file.SetID(VoChunk::MakeID("MODL"));
    // The length includes the closing zero, so "thirdperson" with its 11 letters is stored as 12
    // bytes.
    for (const auto& text : texts)
        file.AddChunk(text[1].c_str(), int(text[1].size() + 1), VoChunk::MakeID(text[0].c_str()));
    return file.Write(path.c_str());
}

const AircraftSkin* AircraftSkins(const AircraftDef& a)
{
    const Catalog* c = Find(a);
    return c ? c->skins : nullptr;
}

} // namespace housegen
