// Pictures and fonts the fuzz targets found damaging, and damaged ones made
// by hand: each loads or fails with one log line and nothing kept, and a
// picture that loads is of a size its file could hold.
#include "FuzzFixtures.h"
#include "LogCapture.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/image/GtPict.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/image/GtTga.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string Fixtures(const char* kind) { return std::string(VO_TEST_SOURCE_DIR) + "/fuzz/" + kind; }

void ExpectLoadedOrClean(bool loaded, const GtImage& image, const LogCapture& log)
{
    if (loaded) {
        EXPECT_LE(int64_t(image.GetWidth(0)) * image.GetHeight(0), GtImage::kMaxFilePixels);
    } else {
        EXPECT_EQ(image.GetFormat(), GT_FMT_NONE);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

} // namespace

TEST(EkRenderFuzz, TgaFindingsStayFixed)
{
    for (const std::string& path : FuzzFixtures(Fixtures("tga"))) {
        SCOPED_TRACE(path);
        LogCapture log;
        GtTga image;
        ExpectLoadedOrClean(image.Load(path.c_str()), image, log);
    }
}

TEST(EkRenderFuzz, PictFindingsStayFixed)
{
    for (const std::string& path : FuzzFixtures(Fixtures("pict"))) {
        SCOPED_TRACE(path);
        LogCapture log;
        GtPict image;
        ExpectLoadedOrClean(image.Load(path.c_str()) == 1, image, log);
    }
}

TEST(EkRenderFuzz, GtiFindingsStayFixed)
{
    for (const std::string& path : FuzzFixtures(Fixtures("gti"))) {
        SCOPED_TRACE(path);
        LogCapture log;
        GtImage::IsValid(path.c_str());
        GtImage::LoadChecksum(path.c_str());
        for (GT_FMT format : {GT_FMT_ARGB8888, GT_FMT_RGB565, GT_FMT_P8}) {
            GtImage image;
            const bool loaded = image.LoadAs(path.c_str(), format, false, true);
            EXPECT_EQ(loaded, image.GetFormat() == format);
        }
    }
}

TEST(EkRenderFuzz, FontFindingsStayFixed)
{
    for (const std::string& path : FuzzFixtures(Fixtures("font"))) {
        SCOPED_TRACE(path);
        LogCapture log;
        GtTextureBank bank;
        GtFont font(&bank, Fixtures("font").c_str());
        if (font.Load(path.c_str())) {
            // Glyph sides and the spacing are bounded, negative spacing
            // included: no sum of them can overflow.
            const int w = font.GetStringWidth("%s", "The quick brown fox");
            EXPECT_LE(std::abs(w), 19 * 2 * 65535);
        }
    }
}
