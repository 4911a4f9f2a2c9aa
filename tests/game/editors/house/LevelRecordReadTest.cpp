// The level record readers at their edges: every one of the six placement
// values is checked (the largest coordinate taken, the next float refused),
// and a unit's aggression is read when its four bytes are all there.
#include "voengine/core/files/VoChunk.h"
#include "voengine/mission/files/VoLevelRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

VoLevelModelRecord PlacedUnit()
{
    VoLevelModelRecord r;
    r.room = "kitchen";
    r.path = "Game\\Objects\\Units\\GuTank.object";
    r.name = "tank1";
    r.team = 2;
    r.aggression = 80;
    return r;
}

TEST(LevelRecordRead, EachPlacementValueIsBounded)
{
    const float last = volevel::kMaxCoordinate;
    const float first = std::nextafter(last, INFINITY);
    const struct {
        const char* what;
        float value;
        bool taken;
    } values[] = {
        {"the largest coordinate", last, true},
        {"the largest negative coordinate", -last, true},
        {"one step beyond", first, false},
        {"one step beyond, negative", -first, false},
        {"not a number", NAN, false},
        {"infinite", INFINITY, false},
    };
    for (int slot = 0; slot < 6; ++slot) {
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(v.what) + (slot < 3 ? " as position " : " as angle ") + std::to_string(slot % 3));
            VoLevelModelRecord r = PlacedUnit();
            (slot < 3 ? r.pos[slot] : r.angles[slot - 3]) = v.value;
            const std::unique_ptr<VoChunk> object = volevel::WriteObject(r);
            VoLevelObjectRecord back;
            EXPECT_EQ(volevel::ReadObject(object.get(), &back), v.taken);
            const std::unique_ptr<VoChunk> model = volevel::WriteModel(r);
            VoLevelModelRecord modelBack;
            EXPECT_EQ(volevel::ReadModel(model.get(), &modelBack), v.taken);
        }
    }
}

TEST(LevelRecordRead, TheAggressionIsReadOnlyWhenAllFourBytesAreThere)
{
    const std::unique_ptr<VoChunk> whole = volevel::WriteModel(PlacedUnit());
    const unsigned size = whole->GetSize();
    const struct {
        unsigned cut;   // bytes taken off the end
        bool read;      // whether the record is read at all
        int32_t aggression;
    } cases[] = {
        {0, true, 80}, // its last four bytes
        {1, true, 50}, {3, true, 50},
        {4, true, 50}, // an older record, without one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        VoChunk cut;
        cut.SetID(volevel::ModelId());
        cut.AddData(whole->GetData(), size - c.cut);
        VoLevelModelRecord back;
        ASSERT_EQ(volevel::ReadModel(&cut, &back), c.read);
        EXPECT_EQ(back.aggression, c.aggression);
        EXPECT_EQ(back.team, 2);
        EXPECT_EQ(back.name, "tank1");
    }
}

} // namespace
