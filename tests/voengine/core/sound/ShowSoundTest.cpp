/*
 * Checks the on-screen list of playing voices by looking at the triangles it draws. The fixture
 * builds a small debug font on disk and loads it through a texture bank on a test device.
 * RowsDrawn then switches the display on, starts one 2D and one 3D voice, runs one update and
 * returns the heights at which glyphs were drawn. The 3D device must give a row for each voice,
 * the 2D device none.
 */
#include "SoundFixture.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/RecordingScreen.h"
#include "ek/render/TestDevice.h"

#include <sys/stat.h>

using namespace wavetest;

namespace {

// A debug font of the data root: a page of white and every glyph the
// listing uses.
class ShowSound : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        mkdir(ScratchDir::Full("Fonts").c_str(), 0777);
        GtImage page;
        ASSERT_TRUE(page.Create(64, 64, GT_FMT_ARGB8888));
        // All bytes 0xFF make every ARGB pixel opaque white, so no glyph is blank.
        memset(page.GetImagePtr(), 0xFF, static_cast<size_t>(page.GetImageSize()));
        ASSERT_TRUE(page.Save("Fonts/page.gti"));
        std::string fnt = "[Font]\n";
        // Every printable character gets the same patch of the page, since the tests look at where
        // glyphs land and not at their shapes. The quote is left out because it is the delimiter
        // of the entries.
        for (int c = 32; c < 127; ++c)
            if (c != '\'')
                fnt += "'" + std::string(1, static_cast<char>(c)) + "' = 0 0 4 8 page\n";
        ASSERT_TRUE(ScratchDir::Write("Fonts/debug.fnt", fnt));
        // The bank needs its device before the font loads its page through it.
        bank.AttachTo(&device);
        font = std::make_unique<GtFont>(&bank, "Fonts");
        ASSERT_EQ(font->Load("Fonts\\debug.fnt"), 1);
        WriteFile("a.wav", Simple());
    }
    void TearDown() override
    {
        // The font was built on the bank, so it is released before the bank lets go of the device.
        font.reset();
        bank.Detach();
    }

    // Returns the distinct top edges of the glyphs in the upper 100 pixels, sorted from the top
    // down. It is a template so that both kinds of device go through the same steps.
    template <typename Device> std::vector<float> RowsDrawn(Device& sound)
    {
        RecordingScreen screen(640, 480);
        sound.SetDebugDisplay(font.get(), &screen);
        char on[] = "true";
        char* argv[] = {on};
        sound.ConsoleCommand(NfSoundDevice::kShowSound, 1, argv, true);
        // This local sample bank hides the fixture's texture bank of the same name. It goes at the
        // end of the call, while the caller's device still exists.
        std::unique_ptr<NfSampleBank> bank(sound.CreateSampleBank());
        NfSample* a = bank->AddSample("a");
        EXPECT_NE(a, nullptr);
        a->Play2DSound(1, 1, true);
        EkPosition p;
        a->Play3DSound(p, true);
        EXPECT_TRUE(sound.Update());
        std::vector<float> rows;
        // Many triangles share a line, so a height is added only when it is not there yet.
        for (const auto& t : screen.Triangles())
            if (std::find(rows.begin(), rows.end(), t.v[0].y) == rows.end() && t.v[0].y < 100)
                rows.push_back(t.v[0].y);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    TestDevice device;
    GtTextureBank bank;
    std::unique_ptr<GtFont> font;
};

} // namespace

TEST_F(ShowSound, TheThreeDDeviceListsItsVoicesALineEach)
{
    TestSound<Nf3DSoundDevice> sound;
    ASSERT_TRUE(Open(sound));
    const std::vector<float> rows = RowsDrawn(sound);
    // Two voices: lines at 0 and 15 (each glyph's top edge).
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 0.0f);
    EXPECT_NE(std::find(rows.begin(), rows.end(), 15.0f), rows.end());
    // A third line would start at 30; its absence shows that each voice is listed once.
    EXPECT_EQ(std::find(rows.begin(), rows.end(), 30.0f), rows.end());
}

TEST_F(ShowSound, TheTwoDDeviceDrawsNothing)
{
    TestSound<Nf2DSoundDevice> sound;
    ASSERT_TRUE(Open(sound));
    // The switch, the voices and the update are the same as for the 3D device, so the empty result
    // comes from the device's kind alone.
    EXPECT_TRUE(RowsDrawn(sound).empty());
}
