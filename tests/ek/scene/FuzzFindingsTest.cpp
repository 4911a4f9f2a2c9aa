// Animation files and chunk streams the fuzz targets found damaging, and
// damaged ones made by hand: an animation loads whole or not at all with one
// log line; a chunk walk ends inside the file with at most one log line.
#include "EkSceneTestUtil.h"
#include "FuzzFixtures.h"

#include "ek/scene/anim/EkAnim.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkChunkReadStream.h"
#include "ek/scene/file/EkLoadedBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <gtest/gtest.h>

namespace {

int Walk(EkChunkReadStream& in, int depth, int& budget)
{
    int n = 0;
    while (in.IsValid() && in.ChunksLeft() > 0 && --budget > 0) {
        in.OpenChunk();
        if (!in.IsValid())
            break;
        ++n;
        EXPECT_LE(in.GetPos(), in.GetSize());
        in.ReadInt();
        if (depth < 32)
            n += Walk(in, depth + 1, budget);
        in.CloseChunk();
    }
    return n;
}

} // namespace

TEST(EkSceneFuzz, AnimationFindingsStayFixed)
{
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz/anim")) {
        SCOPED_TRACE(path);
        EkWorld w(nullptr);
        EkLoadedScene scene(&w, "target.ekf");
        EkNull* body = new EkNull;
        body->name.SetName("Body");
        body->MakeBlueprint(&w);
        new EkLoadedBlueprint(&scene, body->GetBlueprint(), 1);
        ektest::LogCapture log;
        const int loaded = scene.LoadAnim(path.c_str(), nullptr);
        EXPECT_EQ(log.Lines().size(), loaded ? 0u : 1u);
        if (!loaded) {
            EXPECT_EQ(body->anim, nullptr) << "a failed load loads nothing";
        }
    }
}

TEST(EkSceneFuzz, ChunkFindingsStayFixed)
{
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz/chunk")) {
        SCOPED_TRACE(path);
        for (int big : {0, 1}) {
            ektest::LogCapture log;
            EkChunkReadStream in(path.c_str(), big);
            int budget = 1 << 16;
            Walk(in, 0, budget);
            EXPECT_GT(budget, 0) << "the walk ends";
            EXPECT_LE(log.Lines().size(), 1u);
        }
    }
}
