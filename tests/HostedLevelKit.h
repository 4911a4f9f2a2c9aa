#pragma once
// A user level as the house editor saves it, for a host to offer: the
// start marker in the kitchen and the Fw 190 "bob" of team 2 in the hall;
// furnished, also a chair in the living room, the living room's door
// locked (open or shut) and its light switch off. Written by the house
// editor's writers, with the level's script when asked for. Shared by the
// front end's hosting runs and the network matches that play the level.
#include "TempFolder.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostedlevel {

// Where the start marker stands in the kitchen.
constexpr float kMarker[3] = {20.0f, 2.0f, 28.0f};

struct Options {
    // The chair, the door and the light switch too.
    bool furnished = false;
    // The door's state when furnished.
    bool doorOpen = false;
    // The level's script beside its file.
    bool withScript = true;
};

inline VoUserLevel Level(const Options& options)
{
    VoUserLevel level;
    level.house = "Game\\Worlds\\Dogfights\\df_1.world";
    VoUserLevel::Placed marker;
    marker.kind = VoUserLevel::Placed::kModel;
    marker.record.room = "kitchen";
    marker.record.path = "Game\\Objects\\Units\\HeYellow.object";
    for (int i = 0; i < 3; ++i)
        marker.record.pos[i] = kMarker[i];
    VoUserLevel::Placed bob = marker;
    bob.record.room = "hall";
    bob.record.path = "Game\\Objects\\Aircrafts\\AcFw190.object";
    bob.record.name = "bob";
    bob.record.team = 2;
    bob.record.pos[0] = 18.0f;
    bob.record.pos[1] = 5.0f;
    bob.record.pos[2] = 12.0f;
    level.objects = {marker, bob};
    if (options.furnished) {
        VoUserLevel::Placed chair;
        chair.kind = VoUserLevel::Placed::kObject;
        chair.record.room = "livingroom";
        chair.record.path = "Game\\Objects\\Static\\Chair.object";
        chair.record.pos[0] = -6.0f;
        chair.record.pos[2] = 10.0f;
        level.objects.push_back(chair);
        level.interactives = {{"IaDoor", "door1", {options.doorOpen ? 1 : 0, 1, 0, 1, 0, 0, 0, 0}},
                              {"IaLightswitch", "switch1", {0}}};
    }
    return level;
}

// The level's script: its units (the placed models, not the furniture)
// and the interactives' states.
inline VoLevelScript Script(const VoUserLevel& level, const std::string& name)
{
    VoLevelScript script;
    script.levelName = name;
    for (const VoUserLevel::Placed& p : level.objects) {
        if (p.kind != VoUserLevel::Placed::kModel)
            continue;
        VoLevelScript::Unit u;
        u.type = VoUserLevel::BaseName(p.record.path);
        u.name = p.record.name;
        u.room = p.record.room;
        for (int i = 0; i < 3; ++i)
            u.pos[i] = p.record.pos[i];
        u.team = p.record.team;
        script.units.push_back(u);
    }
    script.interactives = level.interactives;
    return script;
}

// Saves the level "name" into the root's "User/Save/Levels"; its checksum
// into checksum when given. Call it under ASSERT_NO_FATAL_FAILURE.
inline void Save(const TempFolder& root, const std::string& name, const Options& options = Options(),
                 int32_t* checksum = nullptr)
{
    const VoUserLevel level = Level(options);
    const std::string folder = root.File("User/Save/Levels/");
    ASSERT_TRUE(level.Save(folder + name + ".level"));
    if (options.withScript) {
        ASSERT_TRUE(Script(level, name).Write(folder + name + ".vos"));
    }
    if (checksum)
        *checksum = level.Checksum();
}

} // namespace hostedlevel
