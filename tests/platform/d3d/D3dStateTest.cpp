// Render states between draws: a change reaches the next draw, also when it
// comes back to a state drawn with before, and settings that went and came
// back draw as if never touched.
#include "platform/d3d/D3dChainKit.h"

#include <functional>

using namespace pl::d3d;

namespace {

class PlatformD3dState : public d3dkit::ChainTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ChainTest::SetUp());
        device->SetRenderState(RsSrcBlend, BlendSrcAlpha);
        device->SetRenderState(RsDestBlend, BlendInvSrcAlpha);
    }
    uint32_t At(int x, int y) { return Read<uint32_t>(back, x, y) & 0xffffff; }
};

constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kHalfRed = 0x80ff0000u; // red at half alpha

// One stripe per step: blue under, then the half-red quad after the step's
// changes. Opaque leaves red, blended a mix, a failed depth test blue.
enum class Seen { Red, Mix, Blue };

} // namespace

TEST_F(PlatformD3dState, EveryChangeReachesTheNextDraw)
{
    struct Step {
        const char* what;
        std::function<void(Device*)> change;
        Seen seen;
    };
    const Step steps[] = {
        {"nothing set", [](Device*) {}, Seen::Red},
        {"blend on", [](Device* d) { d->SetRenderState(RsAlphaBlendEnable, 1); }, Seen::Mix},
        {"blend off: the state two draws back", [](Device* d) { d->SetRenderState(RsAlphaBlendEnable, 0); },
         Seen::Red},
        {"blend on and off again before drawing",
         [](Device* d) {
             d->SetRenderState(RsAlphaBlendEnable, 1);
             d->SetRenderState(RsAlphaBlendEnable, 0);
         },
         Seen::Red},
        {"blend set to the value it has", [](Device* d) { d->SetRenderState(RsAlphaBlendEnable, 0); }, Seen::Red},
        {"blend on again", [](Device* d) { d->SetRenderState(RsAlphaBlendEnable, 1); }, Seen::Mix},
        {"the same blend factors set again",
         [](Device* d) {
             d->SetRenderState(RsSrcBlend, BlendSrcAlpha);
             d->SetRenderState(RsDestBlend, BlendInvSrcAlpha);
         },
         Seen::Mix},
        {"blend factors that keep the target",
         [](Device* d) {
             d->SetRenderState(RsSrcBlend, BlendZero);
             d->SetRenderState(RsDestBlend, BlendOne);
         },
         Seen::Blue},
        {"blend off, factors left", [](Device* d) { d->SetRenderState(RsAlphaBlendEnable, 0); }, Seen::Red},
        {"a depth test no pixel passes",
         [](Device* d) {
             d->SetRenderState(RsZEnable, kZbTrue);
             d->SetRenderState(RsZFunc, CmpNever);
         },
         Seen::Blue},
        {"the depth test passing again", [](Device* d) { d->SetRenderState(RsZFunc, CmpAlways); }, Seen::Red},
        {"the depth test off", [](Device* d) { d->SetRenderState(RsZEnable, kZbFalse); }, Seen::Red},
    };
    const int n = int(sizeof(steps) / sizeof(steps[0]));
    const float w = 640.0f / float(n);
    for (int i = 0; i < n; ++i) {
        const float x0 = w * float(i), x1 = w * float(i + 1);
        // The blue underlay with blending and the depth test off, put back
        // as they were after it.
        uint32_t savedBlend = 0, savedZ = 0;
        device->GetRenderState(RsAlphaBlendEnable, &savedBlend);
        device->GetRenderState(RsZEnable, &savedZ);
        device->SetRenderState(RsAlphaBlendEnable, 0);
        device->SetRenderState(RsZEnable, kZbFalse);
        ASSERT_EQ(Quad(x0, 0, x1, 480, kBlue), kOk);
        device->SetRenderState(RsAlphaBlendEnable, savedBlend);
        device->SetRenderState(RsZEnable, savedZ);

        steps[i].change(device);
        ASSERT_EQ(Quad(x0, 0, x1, 480, kHalfRed), kOk);
    }
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(steps[i].what);
        const uint32_t c = At(int(w * (float(i) + 0.5f)), 240);
        switch (steps[i].seen) {
        case Seen::Red: EXPECT_EQ(c, 0xff0000u); break;
        case Seen::Blue: EXPECT_EQ(c, 0x0000ffu); break;
        case Seen::Mix:
            EXPECT_NEAR(double(c >> 16), 128.0, 2.0);
            EXPECT_EQ((c >> 8) & 0xff, 0u);
            EXPECT_NEAR(double(c & 0xff), 127.0, 2.0);
            break;
        }
    }
}
