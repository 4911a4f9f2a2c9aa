// The object panel over the house view on the generated demo house and its
// catalogue, through both render drivers against golden images (written
// anew with VO_UPDATE_GOLDEN=1): the furniture button lit while its key is
// down, then the picker open on the chair with its turning preview.
#include "HouseViewKit.h"
#include "ObjectPanelKit.h"

#include "drivers/DriverTestUtil.h"
#include "platform/input/KeyCodes.h"

namespace {

class ObjectPickerGolden : public ::testing::TestWithParam<housekit::Driver> {
protected:
    void Expect(housekit::DemoHouse& house, const std::string& name)
    {
        const std::vector<uint32_t> half = house.Draw();
        ASSERT_EQ(half.size(), size_t(320 * 240)) << name;
        const std::string full = std::string("objectpicker_") + GetParam().name + "_" + name;
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, full.c_str(), half.data(), 320, 320, 240, 6, 120), "");
    }
};

void PickerKey(ObjectPanel& panel, uint32_t kind, int code)
{
    InputEvent e;
    e.kind = kind;
    e.code = code;
    panel.Input(&e);
    panel.Update(0.02f);
}

TEST_P(ObjectPickerGolden, TheLitButtonAndThePickerWithItsPreview)
{
    housekit::DemoHouse house;
    ASSERT_EQ(house.Open(GetParam()), "");
    panelkit::Owner owner;
    auto panel = std::make_unique<ObjectPanel>(house.main.get(), owner);
    NfMain* main = house.main.get();
    house.overlay = [&](GtScreen* screen) {
        panel->Render(screen);
        // Twice: gadgets that measure themselves while drawn are placed
        // right the second time.
        main->RenderWindows(screen);
        main->RenderWindows(screen);
    };
    house.Frames(50);
    PickerKey(*panel, INPUT_KEY_DOWN, pl::key::Digit1);
    Expect(house, "furniture_down");
    PickerKey(*panel, INPUT_KEY_UP, pl::key::Digit1);
    HeSelectObject* picker = panel->GetPicker();
    ASSERT_NE(picker, nullptr);
    ObjectCatalogEntry* chair = nullptr;
    for (ObjectCatalogEntry* e = panel->GetCatalog().GetEntries(ObjectType::kFurniture); e; e = e->GetNext())
        if (e->IsNamed("Chair"))
            chair = e;
    ASSERT_NE(chair, nullptr);
    ASSERT_TRUE(panelkit::Pick(*picker, chair));
    for (int i = 0; i < 40; ++i)
        picker->Refresh(20);
    ASSERT_TRUE(picker->IsPreviewAdded());
    Expect(house, "chair");
    house.overlay = nullptr;
    panel.reset();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ObjectPickerGolden, ::testing::ValuesIn(housekit::kDrivers),
                         [](const ::testing::TestParamInfo<housekit::Driver>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
