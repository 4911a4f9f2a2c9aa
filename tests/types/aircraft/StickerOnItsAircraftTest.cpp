// A sticker is painted on its own aircraft only: another aircraft inside
// the sticker's box when it is painted (two players spawned at one start,
// one just above the other) gets none of it, for it would carry the paint
// away, stretched over its sides, once the two part.
#include "AircraftTestKit.h"

#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "ek/scene/nodes/EkObject.h"
#include "types/aircraft/AirCraftSticker.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventIntStr.h"

#include <gtest/gtest.h>

namespace {

// The layer's polygon belongs to an object in root's hierarchy.
bool Below(const EkTexLayer* layer, const EkSrtNode* root)
{
    for (const EkSrtNode* n = layer && layer->polygon ? layer->polygon->GetOwnerObject() : nullptr; n;
         n = n->parent)
        if (n == root)
            return true;
    return false;
}

TEST(StickerOnItsAircraft, NoLayerLandsOnAnotherAircraftInsideTheStickersBox)
{
    const struct {
        const char* where;
        float up; // the other aircraft's height above the first's
    } cases[] = {
        {"at the same start", 0.0f},
        {"a hair above", 0.02f},
        {"a hair below", -0.02f},
    };
    for (const auto& c : cases) {
        aircrafttest::House house;
        ASSERT_NO_FATAL_FAILURE(house.Open());
        AirCraftVehicle* first = house.Spawn("AcHurricane", "start2");
        AirCraftVehicle* other = house.Spawn("AcHurricane", "start2", false);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(other, nullptr);
        EkNamedSrtNode* own = first->GetThirdPerson(0);
        ASSERT_NE(own, nullptr);
        own->GetWorldRelation();
        NfEventCoord3d pos(other->GetUID(), EVENT_SETPOS);
        pos.SetValue(own->world.pos + EkCoord3d(0.0f, c.up, 0.0f));
        pos.Process(house.main.get());
        for (int slot = 0; slot < AirCraftVehicle::kStickerCount; ++slot) {
            NfEventIntStr e(first->GetUID(), EVENT_ACTOR_SETSTICKER);
            e.SetValue(slot);
            e.SetString("checker");
            e.Process(house.main.get());
            const AirCraftSticker* sticker = first->GetSticker(slot);
            ASSERT_NE(sticker, nullptr) << c.where << " " << slot;
            int mine = 0, elsewhere = 0;
            for (const EkTexLayerReference* link = sticker->GetLayers(); link; link = link->next)
                ++(Below(link->layer, own) ? mine : elsewhere);
            EXPECT_GT(mine, 0) << c.where << ": slot " << slot << " shows on its aircraft";
            EXPECT_EQ(elsewhere, 0) << c.where << ": slot " << slot << " painted beyond its aircraft";
        }
        house.Close();
    }
}

} // namespace
