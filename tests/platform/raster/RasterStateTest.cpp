// Two rasterizer states compare equal exactly when every field is: a
// caller that sets the state only when it changed must never keep a stale
// one.
#include "platform/raster/Raster.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace pl::raster;

// Builds a table of single-field edits and applies each one to a fresh default state, so that the
// edited state differs from an untouched one in that field alone. Both operators are then asked
// about the pair, and a copy of the edited state must still compare equal to it. The checks are
// EXPECT, so one run goes through the whole table and names each field that fails.
TEST(PlatformRasterState, EveryFieldTakesPartInEquality)
{
    // Static, so the lambdas below can take its address without capturing it.
    static const Texture kTexture;
    struct Case {
        const char* field;
        std::function<void(RasterState&)> change;
    };
    // Each value must differ from the field's default, or the edit changes nothing and the row
    // fails. A field added to RasterState needs a row here, since the list is written by hand. The
    // fog table is sampled at indices 0 and 63, so a comparison that stops short of index 63
    // shows.
    const std::vector<Case> cases = {
        {"sampler 0 texture", [](RasterState& s) { s.sampler[0].texture = &kTexture; }},
        {"sampler 0 bilinear", [](RasterState& s) { s.sampler[0].bilinear = true; }},
        {"sampler 0 mipmap", [](RasterState& s) { s.sampler[0].mipmap = true; }},
        {"sampler 0 clampS", [](RasterState& s) { s.sampler[0].clampS = true; }},
        {"sampler 0 clampT", [](RasterState& s) { s.sampler[0].clampT = true; }},
        {"sampler 0 lodBias", [](RasterState& s) { s.sampler[0].lodBias = 0.5f; }},
        {"sampler 1 texture", [](RasterState& s) { s.sampler[1].texture = &kTexture; }},
        {"sampler 1 bilinear", [](RasterState& s) { s.sampler[1].bilinear = true; }},
        {"sampler 1 mipmap", [](RasterState& s) { s.sampler[1].mipmap = true; }},
        {"sampler 1 clampS", [](RasterState& s) { s.sampler[1].clampS = true; }},
        {"sampler 1 clampT", [](RasterState& s) { s.sampler[1].clampT = true; }},
        {"sampler 1 lodBias", [](RasterState& s) { s.sampler[1].lodBias = -1.0f; }},
        {"texOp", [](RasterState& s) { s.texOp = TexOp::Lighten; }},
        {"colourSource", [](RasterState& s) { s.colourSource = ColourSource::Constant; }},
        {"constantColour", [](RasterState& s) { s.constantColour = 0xfffffffe; }},
        {"colourOp", [](RasterState& s) { s.colourOp = ColourOp::Modulate; }},
        {"alphaOp", [](RasterState& s) { s.alphaOp = AlphaOp::One; }},
        {"srcBlend", [](RasterState& s) { s.srcBlend = Blend::SrcAlpha; }},
        {"dstBlend", [](RasterState& s) { s.dstBlend = Blend::OneMinusSrcAlpha; }},
        {"depthMode", [](RasterState& s) { s.depthMode = DepthMode::WBuffer; }},
        {"depthCompare", [](RasterState& s) { s.depthCompare = Compare::LessEqual; }},
        {"depthWrite", [](RasterState& s) { s.depthWrite = true; }},
        {"colourWrite", [](RasterState& s) { s.colourWrite = false; }},
        {"fogMode", [](RasterState& s) { s.fogMode = FogMode::Table; }},
        {"fogColour", [](RasterState& s) { s.fogColour = 0x010000; }},
        {"fogTable first", [](RasterState& s) { s.fogTable[0] = 1; }},
        {"fogTable last", [](RasterState& s) { s.fogTable[63] = 255; }},
        {"clipX0", [](RasterState& s) { s.clipX0 = 1; }},
        {"clipY0", [](RasterState& s) { s.clipY0 = 1; }},
        {"clipX1", [](RasterState& s) { s.clipX1 = 640; }},
        {"clipY1", [](RasterState& s) { s.clipY1 = 480; }},
    };
    const RasterState base;
    EXPECT_TRUE(base == RasterState());
    EXPECT_FALSE(base != RasterState());
    for (const Case& c : cases) {
        // Made anew for each row, so that an earlier edit cannot hide a field the comparison
        // skips.
        RasterState changed;
        c.change(changed);
        EXPECT_FALSE(changed == base) << c.field;
        EXPECT_TRUE(changed != base) << c.field;
        // Operands swapped, as equality must not depend on which side holds the edit.
        EXPECT_FALSE(base == changed) << c.field;
        // Equality has to hold for edited values too, not just between two default states.
        const RasterState copy = changed;
        EXPECT_TRUE(copy == changed) << c.field;
    }
}
