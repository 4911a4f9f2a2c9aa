// Where an explosion's scorch mark goes: a shot traced like a projectile at
// the floor, a wall and the ceiling of the demo house's hall hands the hit
// normal to the explosion, whose painter must stand on the shooter's side
// of the surface, look into it and burn the polygon that was hit.
#include "FxTestKit.h"

#include "types/vofx/FxExplosionAnim.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "voengine/core/event/NfEventExplosion.h"
#include "voengine/mission/NfMission.h"
#include "voengine/objects/effects/VoEffects.h"
#include "voengine/objects/effects/VoImpactMarkItem.h"

#include <string>

namespace {

using fxtest::FxHouse;

TEST(FxScorch, TheMarkFacesTheShooterOnFloorWallAndCeiling)
{
    struct Case {
        const char* surface;
        EkCoord3d aim;
        // The record's direction as the query gave it, or turned round (as
        // a sender holding the other convention would send it).
        float sign;
    };
    const Case cases[] = {
        {"floor", EkCoord3d(0.1f, -1.0f, 0.3f), 1.0f},   {"floor", EkCoord3d(0.1f, -1.0f, 0.3f), -1.0f},
        {"wall", EkCoord3d(0.05f, 0.1f, -1.0f), 1.0f},   {"wall", EkCoord3d(0.05f, 0.1f, -1.0f), -1.0f},
        {"ceiling", EkCoord3d(-0.2f, 1.0f, 0.1f), 1.0f}, {"ceiling", EkCoord3d(-0.2f, 1.0f, 0.1f), -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.surface) + (c.sign > 0.0f ? ", as traced" : ", turned round"));
        FxHouse h;
        h.OpenWithEffects();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        VoEffects* effects = h.mission->GetVoEffects();
        ASSERT_NE(effects, nullptr);

        // The segment query as a flying shot asks it.
        PhLine shot;
        shot.start = h.centre;
        shot.end = h.centre + c.aim * 30.0f;
        shot.room = h.room;
        shot.followPortals = true;
        shot.testDynamic = true;
        shot.testStatic = true;
        shot.testBackfaces = false;
        ASSERT_TRUE(shot.GetBspCollision());
        ASSERT_NE(shot.polygon, nullptr);
        const EkCoord3d hit = shot.start + (shot.end - shot.start) * shot.t;

        auto* boom = h.MakeAs<FxExplosionAnim>("FxExplosionAnim");
        ASSERT_NE(boom, nullptr);
        NfEventExplosion record(boom->GetUID(), EVENT_PYRO_SETEXPLOSION);
        record.SetPosition(hit);
        record.SetDirection(shot.normal * c.sign);
        record.SetRoomID(fxparts::RoomId(h.room));
        record.SetRadius(1.0f);
        record.SetComplexity(1.0f);
        record.SetMaxDamage(0.0f);
        record.Process(h.main.get());

        ASSERT_EQ(effects->GetMarkCount(), 1);
        EkProjector* painter = effects->GetProjector();
        ASSERT_NE(painter, nullptr);
        const EkCoord3d toShooter = h.centre - hit;
        EXPECT_GT((painter->position - hit).Dot(toShooter), 0.0f) << "the painter stands off the surface";
        EXPECT_LT(painter->rotation.row2.Dot(toShooter), 0.0f) << "and looks into it";
        // Half the explosion's radius from the centre to an edge.
        EXPECT_FLOAT_EQ(painter->width, 0.5f);
        EXPECT_FLOAT_EQ(painter->height, 0.5f);

        bool burnt = false;
        for (EkTexLayerReference* r = effects->GetFirstMark()->GetLayers(); r; r = r->next)
            burnt |= r->layer && r->layer->polygon == shot.polygon;
        EXPECT_TRUE(burnt) << "the polygon that was hit carries the mark";
    }
}

} // namespace
