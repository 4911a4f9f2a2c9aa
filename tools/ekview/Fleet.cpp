#include "Fleet.h"

#include "Tour.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpFileInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace viewkit {

namespace {
constexpr float kFleetPi = 3.14159265f;
// How far the aircraft lean into their circles, and the air speed in world
// units a second.
constexpr float kBank = 0.45f;
constexpr float kAirSpeed = 3.0f;
} // namespace

std::vector<std::string> FindModels(KpPackage* packages)
{
    std::vector<std::string> models;
    KpFileInfo info(packages);
    for (info.FindFirst("Graphics\\Models\\*"); info.IsValid(); info.FindNext()) {
        const char* type = info.GetFilename();
        if (!info.IsSubDir() || std::strcmp(type, ".") == 0 || std::strcmp(type, "..") == 0)
            continue;
        // Pickup models ("Pu..." types) are items lying in the rooms, and
        // weapon models ("Wp...") shots and mounted weapons, not vehicles
        // with a model to fly.
        if (strncasecmp(type, "Pu", 2) == 0 || strncasecmp(type, "Wp", 2) == 0)
            continue;
        const std::string scene = std::string("Graphics\\Models\\") + type + "\\" + type + ".ekf";
        KpFile file(scene.c_str(), packages);
        if (file.IsValid() && std::find(models.begin(), models.end(), scene) == models.end())
            models.push_back(scene);
    }
    std::sort(models.begin(), models.end());
    return models;
}

int Fleet::Launch(EkWorld* world, GtTextureGroup* textures, const std::vector<std::string>& models,
                  const std::vector<EkRoom*>& rooms, std::vector<std::string>* warnings)
{
    if (rooms.empty())
        return 0;
    for (const std::string& scene : models) {
        const std::string folder = scene.substr(0, scene.find_last_of('\\'));
        textures->AddSearchPath("%s\\Textures", folder.c_str());
        const size_t n = m_flyers.size();
        EkRoom* room = rooms[n % rooms.size()];
        EkLoadedScene* loaded = world->LoadScene(scene.c_str(), textures, 0, nullptr);
        EkBlueprint* model = loaded ? loaded->GetBlueprintByName("thirdperson") : nullptr;
        EkNamedSrtNode* body = model ? model->MakeInstance(room, true) : nullptr;
        const bool read = loaded != nullptr;
        delete loaded; // the index only; what it loaded stays in the world
        if (!body) {
            warnings->push_back(scene + (!read    ? ": cannot be loaded"
                                         : model ? ": the model cannot be placed"
                                                 : ": has no \"thirdperson\" blueprint to show"));
            continue;
        }
        EkCoord3d mn, mx;
        RoomBounds(room, &mn, &mx);
        Flyer f;
        f.body = body;
        f.propeller = body->GetByName("prop1", true);
        // Circles about the room's middle, a second one in a room wider
        // and the other way round, above the furniture and below the lamp.
        const float lap = float(n / rooms.size());
        f.centre = (mn + mx) * 0.5f;
        f.centre.y = mn.y + (mx.y - mn.y) * (0.5f + 0.08f * lap);
        f.radius = std::fmin(mx.x - mn.x, mx.z - mn.z) * (0.2f + 0.1f * lap);
        f.speed = (n / rooms.size()) % 2 ? -kAirSpeed / f.radius : kAirSpeed / f.radius;
        f.phase = float(n) * 2.1f;
        m_flyers.push_back(f);
    }
    Fly(0.0f);
    return int(m_flyers.size());
}

void Fleet::Fly(float seconds)
{
    for (Flyer& f : m_flyers) {
        const float a = f.phase + f.speed * seconds;
        const EkCoord3d out(std::cos(a), 0.0f, std::sin(a));
        // Along the circle in the direction of flight; the models' noses
        // point along their -z axis.
        const EkCoord3d ahead = f.speed > 0.0f ? EkCoord3d(-out.z, 0.0f, out.x) : EkCoord3d(out.z, 0.0f, -out.x);
        const EkCoord3d up = EkCoord3d(0, std::cos(kBank), 0) - out * std::sin(kBank);
        EkMatrixRot rot;
        rot.row2 = ahead.Negate();
        rot.row1 = up;
        rot.row0 = up.Cross(rot.row2);
        f.body->SetMatrixRotation();
        f.body->localRot = rot;
        f.body->localPos = f.centre + out * f.radius;
        f.body->NotifyChange();
        if (f.propeller) {
            f.propeller->SetAxisRotation();
            f.propeller->axisRot.x = f.propeller->axisRot.y = 0.0f;
            f.propeller->axisRot.z = std::fmod(seconds * 40.0f, 2.0f * kFleetPi);
            f.propeller->NotifyChange();
        }
    }
}

} // namespace viewkit
