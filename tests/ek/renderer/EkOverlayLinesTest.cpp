// X-ray outlines and highlights are lines drawn between the polygons of one
// material: through both render drivers, the polygons drawn after them
// keep that material.
#include "RenderScene.h"
#include "ViewKit.h"

#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"
#include "ek/scene/mesh/EkObjPolygon.h"

#include <gtest/gtest.h>

#include <string>

using namespace ekrtest;

namespace {

constexpr int kOverlayWidth = 640;
constexpr int kOverlayHeight = 480;

class EkOverlayLinesTest : public ::testing::TestWithParam<const char*> {
protected:
    viewkit::Viewer viewer;

    void SetUp() override
    {
        ASSERT_TRUE(viewer.Open(GetParam(), kOverlayWidth, kOverlayHeight, true)) << viewer.Error();
    }

    bool Draw(EkRoom* room, std::vector<uint32_t>& px)
    {
        EkCamera& cam = viewer.Camera();
        cam.SetClippingDist(0.25f, 100.0f);
        cam.SetRoom(room);
        cam.SetAxisRotation();
        cam.localPos = EkCoord3d(0, 0, -6);
        cam.NotifyChange();
        viewer.Frame();
        GtImage shot;
        if (!viewer.Capture(shot) || !shot.Convert(GT_FMT_ARGB8888, true))
            return false;
        const uint32_t* p = reinterpret_cast<const uint32_t*>(shot.GetImagePtr(0));
        px.assign(p, p + size_t(shot.GetWidth(0)) * size_t(shot.GetHeight(0)));
        return true;
    }
};

TEST_P(EkOverlayLinesTest, PolygonsAfterAnOutlineKeepTheirMaterial)
{
    // Four opaque red quads of one material in a row; the outlined ones
    // draw their edges between the polygons of the material's bucket. The
    // material is opaque with an alpha value below 1: its polygons must not
    // be blended by it.
    RenderScene w;
    EkRoom* room = w.world->CreateRoom();
    EkMaterial* red = w.Colour(0.9f, 0.1f, 0.1f);
    red->alphaValue = 0.3f;
    EkObject* quads[4];
    for (int i = 0; i < 4; ++i) {
        const float x = -3.0f + 2.0f * float(i);
        quads[i] = w.Place(w.Quad(EkCoord3d(x - 0.8f, -0.8f, 0), EkCoord3d(x + 0.8f, -0.8f, 0),
                                  EkCoord3d(x + 0.8f, 0.8f, 0), EkCoord3d(x - 0.8f, 0.8f, 0), EkCoord3d(0, 0, -1), red),
                           room, EkCoord3d());
    }
    EkColorFltA yellow(1, 1, 0, 1);
    quads[0]->SetXRay(yellow, false);
    quads[2]->SetXRay(yellow, false);
    for (int k = 0; k < quads[1]->mesh->polygonCount; ++k) {
        quads[1]->GetPolygon(k)->highlight = true;
        quads[1]->GetPolygon(k)->highlightColor = yellow;
    }

    std::vector<uint32_t> px;
    ASSERT_TRUE(Draw(room, px));
    // Each quad's centre, off its diagonal: a quarter of a unit left of it.
    for (int i = 0; i < 4; ++i) {
        const float x = -3.0f + 2.0f * float(i) - 0.25f;
        const int sx = kOverlayWidth / 2 + int(x / 6.0f * float(kOverlayWidth) / 2.0f);
        const uint32_t c = px[size_t(kOverlayHeight / 2 + 20) * kOverlayWidth + size_t(sx)];
        EXPECT_GE((c >> 16) & 0xff, 0xd0u) << GetParam() << " quad " << i << std::hex << ": " << c;
        EXPECT_LE((c >> 8) & 0xff, 0x30u) << GetParam() << " quad " << i << std::hex << ": " << c;
        EXPECT_LE(c & 0xff, 0x30u) << GetParam() << " quad " << i << std::hex << ": " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, EkOverlayLinesTest, ::testing::Values("gtglide", "gthal"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

} // namespace
