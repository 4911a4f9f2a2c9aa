#pragma once
// A user level as the house editor saves it, for a host to offer: the
// start marker in the kitchen and the Fw 190 "bob" of team 2 in the hall,
// with its script; written by the house editor's writers.
#include "TempFolder.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <gtest/gtest.h>

#include <string>

namespace hostedlevel {

inline void Save(const TempFolder& root, const std::string& name)
{
    VoUserLevel level;
    level.house = "Game\\Worlds\\Dogfights\\df_1.world";
    VoUserLevel::Placed marker;
    marker.kind = VoUserLevel::Placed::kModel;
    marker.record.room = "kitchen";
    marker.record.path = "Game\\Objects\\Units\\HeYellow.object";
    marker.record.pos[0] = 20.0f;
    marker.record.pos[1] = 2.0f;
    marker.record.pos[2] = 28.0f;
    VoUserLevel::Placed bob = marker;
    bob.record.room = "hall";
    bob.record.path = "Game\\Objects\\Aircrafts\\AcFw190.object";
    bob.record.name = "bob";
    bob.record.team = 2;
    bob.record.pos[0] = 18.0f;
    bob.record.pos[1] = 5.0f;
    bob.record.pos[2] = 12.0f;
    level.objects = {marker, bob};
    const std::string folder = root.File("User/Save/Levels/");
    ASSERT_TRUE(level.Save(folder + name + ".level"));
    VoLevelScript script;
    script.levelName = name;
    for (const VoUserLevel::Placed& p : level.objects) {
        VoLevelScript::Unit u;
        u.type = VoUserLevel::BaseName(p.record.path);
        u.name = p.record.name;
        u.room = p.record.room;
        for (int i = 0; i < 3; ++i)
            u.pos[i] = p.record.pos[i];
        u.team = p.record.team;
        script.units.push_back(u);
    }
    ASSERT_TRUE(script.Write(folder + name + ".vos"));
}

} // namespace hostedlevel
