#pragma once
// The aircraft models of the data flying circles in the rooms of a world:
// what the viewer's tour shows besides the rooms themselves.
#include "ek/scene/math/EkCoord3d.h"

#include <string>
#include <vector>

class EkNamedSrtNode;
class EkRoom;
class EkWorld;
class GtTextureGroup;
class KpPackage;

namespace viewkit {

// The model scenes of the data: "Graphics\Models\<type>\<type>.ekf" for
// every folder of Graphics\Models on disk or in the packages but the
// pickups', by name.
std::vector<std::string> FindModels(KpPackage* packages);

class Fleet {
public:
    // Loads each model scene into the world (its textures from the model's
    // "Textures" folder) and puts its "thirdperson" blueprint circling in
    // the rooms, taken in turn. Models that cannot be loaded are named in
    // *warnings. Returns the number flying.
    int Launch(EkWorld* world, GtTextureGroup* textures, const std::vector<std::string>& models,
               const std::vector<EkRoom*>& rooms, std::vector<std::string>* warnings);
    // Places every aircraft where it is `seconds` into its flight.
    void Fly(float seconds);
    size_t Size() const { return m_flyers.size(); }

private:
    struct Flyer {
        EkNamedSrtNode* body;
        EkNamedSrtNode* propeller; // may be null
        EkCoord3d centre;
        float radius;
        float speed; // radians a second; the sign is the direction
        float phase;
    };
    std::vector<Flyer> m_flyers;
};

} // namespace viewkit
