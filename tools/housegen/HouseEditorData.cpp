#include "HouseEditorData.h"

#include "ChunkFile.h"
#include "House.h"
#include "SceneKit.h"
#include "Textures.h"

#include "ek/scene/math/EkCoord3d.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace housegen {
namespace {

// The rooms as the editor lists them: label, floor of the plan, mask value
// and the free camera's start.
struct EditorRoom {
    const char* name;
    const char* label;
    unsigned char floor;
    unsigned char maskValue;
    EkCoord3d start;
};
const EditorRoom kEditorRooms[] = {
    {"livingroom", "Living room", 0, 1, EkCoord3d(-5.0f, 3.0f, 10.0f)},
    {"hall", "Hall", 0, 2, EkCoord3d(18.0f, 3.0f, 10.0f)},
    {"kitchen", "Kitchen", 1, 3, EkCoord3d(20.0f, 3.0f, 30.0f)},
};

// World to plan: x to the right, z up the plan, six pixels a unit.
constexpr float kScale = 6.0f;
constexpr float kWorldLeft = -20.0f, kWorldFar = 40.0f;
constexpr int kPlanLeft = 22, kPlanTop = 8;
constexpr int kWall = 3;
// Each picture is 256 pixels wide; the pair covers 512.
constexpr int kPicture = 256;

int PlanX(float x) { return kPlanLeft + int(std::lround((x - kWorldLeft) * kScale)); }
int PlanY(float z) { return kPlanTop + int(std::lround((kWorldFar - z) * kScale)); }

std::string Backslashes(std::string s)
{
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string MaskFile(int floor) { return "df_1_floor" + std::to_string(floor) + ".msk"; }
std::string Picture(int floor, const char* side) { return "df_1_floor" + std::to_string(floor) + "_" + side; }

// The mask of one floor: each room of it filled with its value.
std::vector<unsigned char> Mask(int floor)
{
    std::vector<unsigned char> mask(size_t(kHouseMapWidth) * kHouseMapHeight, 0);
    for (const RoomOutline& r : RoomOutlines())
        for (const EditorRoom& e : kEditorRooms) {
            if (std::string(e.name) != r.name || e.floor != floor)
                continue;
            for (int y = std::max(0, PlanY(r.z1)); y < std::min(kHouseMapHeight, PlanY(r.z0)); ++y)
                for (int x = std::max(0, PlanX(r.x0)); x < std::min(kHouseMapWidth, PlanX(r.x1)); ++x)
                    mask[size_t(y) * kHouseMapWidth + size_t(x)] = e.maskValue;
        }
    return mask;
}

// The plan's colour at a pixel of the whole 512-wide pair: paper, rooms of
// the floor with their walls, the other floor's rooms faintly.
Pixel PlanPixel(const std::vector<unsigned char>& mask, int floor, int x, int y)
{
    const float grain = 0.94f + 0.06f * Fractal(x, y, 16, 512, 91);
    Pixel paper{0.16f * grain, 0.23f * grain, 0.36f * grain, 1.0f};
    auto at = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < kHouseMapWidth && py < kHouseMapHeight
                   ? mask[size_t(py) * kHouseMapWidth + size_t(px)]
                   : 0;
    };
    // A faint grid as on blueprint paper.
    if (x % 24 == 0 || y % 24 == 0)
        paper = Pixel{paper.r * 1.25f, paper.g * 1.25f, paper.b * 1.2f, 1.0f};
    const unsigned char v = at(x, y);
    if (!v) {
        for (const RoomOutline& r : RoomOutlines())
            for (const EditorRoom& e : kEditorRooms)
                if (std::string(e.name) == r.name && e.floor != floor && x >= PlanX(r.x0) && x < PlanX(r.x1) &&
                    y >= PlanY(r.z1) && y < PlanY(r.z0))
                    return Pixel{paper.r + 0.05f, paper.g + 0.07f, paper.b + 0.1f, 1.0f};
        return paper;
    }
    bool wall = false;
    for (int d = 1; d <= kWall && !wall; ++d)
        wall = at(x - d, y) != v || at(x + d, y) != v || at(x, y - d) != v || at(x, y + d) != v;
    if (wall)
        return Pixel{0.92f, 0.94f, 0.98f, 1.0f};
    const float tone = 0.3f + 0.08f * float(v % 3);
    return Pixel{tone * 0.8f * grain, tone * 1.1f * grain, tone * 1.5f * grain, 1.0f};
}

} // namespace

void PlaceEditorNulls(EkRoom* const rooms[3])
{
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string(kEditorRooms[i].name) + "_import_aim";
        scenekit::PlaceNull(rooms[i], name.c_str(), kEditorRooms[i].start);
    }
}

void AddEditorChunks(ChunkFile& world)
{
    // Mask value, room name, label, floor: the mission's reader takes the
    // name from the second byte on, so the mask values are never 0.
    for (const EditorRoom& e : kEditorRooms) {
        std::string record(1, char(e.maskValue));
        record += e.name;
        record += '\0';
        record += e.label;
        record += '\0';
        record += char(e.floor);
        world.Bytes("ROOM", record.data(), record.size());
    }
    for (int floor = 0; floor < kHouseMapFloors; ++floor) {
        world.Text("MMSK", Backslashes(std::string(kHouseMapMasks) + "/" + MaskFile(floor)));
        world.Text("MIMG", Picture(floor, "left"));
        world.Text("MIMG", Picture(floor, "right"));
    }
}

bool WriteHouseMaps(const std::string& stage)
{
    const std::string masks = stage + kHouseMapMasks;
    const std::string pictures = stage + kHouseMapPictures;
    if (!pl::MakeDirs(masks.c_str()) || !pl::MakeDirs(pictures.c_str()))
        return false;
    for (int floor = 0; floor < kHouseMapFloors; ++floor) {
        const std::vector<unsigned char> mask = Mask(floor);
        const std::string path = masks + "/" + MaskFile(floor);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool written = std::fwrite(mask.data(), 1, mask.size(), f) == mask.size();
        if (std::fclose(f) != 0 || !written)
            return false;
        for (int side = 0; side < 2; ++side) {
            const std::string name = Picture(floor, side ? "right" : "left");
            if (!WriteTexture(pictures, name.c_str(), kPicture, false,
                              [&](int x, int y) { return PlanPixel(mask, floor, x + side * kPicture, y); }))
                return false;
        }
    }
    return true;
}

} // namespace housegen
