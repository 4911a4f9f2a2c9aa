/*
 * Samples keyframed positions and rotations, plays them on scene nodes and loads them from .eka
 * files. An EkAnimThread holds the frames of one motion, an EkAnim collects threads under an
 * index, and ApplyAnim writes a sampled frame into a node and those linked to it. For the file
 * tests, AnimFile builds the bytes in memory, which then go to a temporary directory or a package.
 * LoadAnim matches the names in the file to blueprints registered with the scene beforehand, so
 * the registration has to come first.
 */
#include "EkSceneTestUtil.h"

#include "ek/scene/anim/EkAnim.h"
#include "ek/scene/anim/EkAnimThread.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/file/EkPackageList.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpPackage.h"
#include "kivpack/KpWriter.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using ektest::LogCapture;
using ektest::Near;
using ektest::PutF32;
using ektest::PutU32;
using ektest::TempDir;

namespace {
// Frame i: position (i, 0, 0), rotation i quarter turns about Y.
EkAnimThread* Ramp(int n, bool looping)
{
    // The x position equals the frame number, so a sampled x shows directly which frame position
    // was used. The caller owns the thread until it deletes it or hands it to an EkAnim.
    EkAnimThread* t = new EkAnimThread(n);
    t->SetLooping(looping);
    for (int i = 0; i < n; ++i) {
        // A quaternion takes half the turning angle: frame 1 turns 90 degrees, so a is 45 degrees
        // and both w and y are about 0.707.
        float a = 0.25f * float(i) * 3.14159265f;
        t->SetFrame(i, EkQuaternion(std::cos(a), 0, std::sin(a), 0), EkCoord3d(float(i), 0, 0));
    }
    return t;
}

// One named record of an animation file. The list may be shorter than the file's frame count;
// AnimFile fills the rest with default coordinates.
struct AnimThreadRecord {
    std::string name;
    std::vector<EkCoord3d> pos;
};

std::vector<unsigned char> AnimFile(uint32_t looping, uint32_t frames, float rate,
                                    const std::vector<AnimThreadRecord>& threads)
{
    // The header is 20 bytes: magic at 0, looping at 4, thread count at 8, frame count at 12, rate
    // at 16. Each record adds a 64-byte name and 28 bytes a frame, so one thread of two frames
    // makes 20 + 64 + 56 = 140 bytes. The malformed-file test patches bytes at these offsets.
    std::vector<unsigned char> b = {'E', 'K', 'A', 0};
    PutU32(b, looping);
    PutU32(b, uint32_t(threads.size()));
    PutU32(b, frames);
    PutF32(b, rate);
    for (const AnimThreadRecord& t : threads) {
        char name[64] = {};
        // Shorter names keep zeros behind them; a name of 64 characters or more fills the field
        // and leaves no terminator.
        memcpy(name, t.name.data(), t.name.size() < 64 ? t.name.size() : 64);
        b.insert(b.end(), name, name + 64);
        for (uint32_t f = 0; f < frames; ++f) {
            EkCoord3d p = f < t.pos.size() ? t.pos[f] : EkCoord3d();
            PutF32(b, p.x);
            PutF32(b, p.y);
            PutF32(b, p.z);
            // The rotation follows the position with w first; 1, 0, 0, 0 is no rotation.
            PutF32(b, 1.0f);
            PutF32(b, 0.0f);
            PutF32(b, 0.0f);
            PutF32(b, 0.0f);
        }
    }
    return b;
}
} // namespace

TEST(EkAnimThreadSampling, FramePositionsTable)
{
    EkAnimThread* once = Ramp(10, false);
    EkAnimThread* loop = Ramp(4, true);
    // Without looping, positions clamp to 0 and 9. With looping over 4 frames they wrap: 6.5
    // becomes 2.5, and -0.5 becomes 3.5, halfway between frame 3 (x = 3) and frame 0 (x = 0),
    // hence 1.5. NaN has no place on the ramp and has to give frame 0 rather than a wild index.
    struct {
        EkAnimThread* thread;
        float f;
        float x; // expected position
    } cases[] = {
        {once, 0.0f, 0.0f},  {once, 2.5f, 2.5f},  {once, 8.75f, 8.75f}, {once, 9.5f, 9.0f},
        {once, 15.0f, 9.0f}, {once, -3.0f, 0.0f}, {loop, 1.25f, 1.25f}, {loop, 3.5f, 1.5f},
        {loop, 4.0f, 0.0f},  {loop, 6.5f, 2.5f},  {loop, -0.5f, 1.5f},  {loop, NAN, 0.0f},
        {loop, 1e30f, 0.0f}, {once, -1e30f, 0.0f},
    };
    for (const auto& c : cases) {
        EkAnimFrame f = c.thread->GetByFrame(c.f);
        EXPECT_NEAR(f.pos.x, c.x, 1e-5f) << "position " << c.f;
        // The dot product of a quaternion with itself is its squared length, so blended rotations
        // must stay unit length.
        EXPECT_NEAR(f.quat * f.quat, 1.0f, 1e-5f);
    }
    // Frame 3 and frame 0 half and half: the looping blend.
    EkAnimFrame wrap = loop->GetByFrame(3.5f);
    EkQuaternion expected = loop->frames[3].quat.Mix(loop->frames[0].quat, 0.5f);
    EXPECT_NEAR(wrap.quat.w, expected.w, 1e-6f);
    EXPECT_NEAR(wrap.quat.y, expected.y, 1e-6f);

    // 10 frames at 30 per second: t = 0.5 is frame position 15.
    EkAnimFrame late = once->GetByTime(0.5f);
    EXPECT_EQ(late.pos.x, 9.0f);
    once->SetFrameRate(10.0f);
    // The period is frames over rate: 10 / 10 is one second.
    EXPECT_FLOAT_EQ(once->GetPeriod(), 1.0f);
    // Indices run from 0 to 9 here, so writes at 10 and -1 must be dropped and the last frame
    // keeps its 9.
    once->SetFrame(10, EkQuaternion(), EkCoord3d(99, 0, 0));
    once->SetFrame(-1, EkQuaternion(), EkCoord3d(99, 0, 0));
    EXPECT_EQ(once->GetByFrame(9.0f).pos.x, 9.0f);

    // With no frames there is nothing to read, so sampling falls back to the identity rotation,
    // whose w is 1.
    EkAnimThread none(0);
    EkAnimFrame empty = none.GetByFrame(2.0f);
    EXPECT_EQ(empty.quat.w, 1.0f);
    delete once;
    delete loop;
}

TEST(EkAnimThreads, AnimationThreadsAndNodes)
{
    EkAnim* anim = new EkAnim;
    EXPECT_EQ(anim->AddThread(Ramp(10, false)), 0);
    EXPECT_EQ(anim->AddThread(Ramp(4, true)), 1);
    EXPECT_EQ(anim->AddThread(Ramp(2, false)), 2);
    EXPECT_EQ(anim->GetNbThreads(), 3);
    bool past = false;
    // Ten frames at 30 per second last a third of a second: 0.5 lies past the end, 0.3 does not.
    anim->GetByTime(0, 0.5f, past);
    EXPECT_TRUE(past);
    anim->GetByTime(0, 0.3f, past);
    EXPECT_FALSE(past);
    // Index 5 is clamped to the last thread.
    EXPECT_EQ(anim->GetByFrame(5, 1.0f).pos.x, 1.0f);
    // A negative index is clamped to thread 0, the only one long enough to give 7 at frame 7.
    EXPECT_EQ(anim->GetByFrame(-2, 7.0f).pos.x, 7.0f);
    EXPECT_EQ(anim->GetNbThreads(), 3);

    anim->AttachToCc();
    EXPECT_EQ(EkAnim::pFirst, anim);
    // AddToCc returns a different EkAnim that takes over the threads and becomes the new head of
    // the list. The old one is left empty, so deleting it below frees none of them.
    EkAnim* moved = anim->AddToCc();
    EXPECT_EQ(EkAnim::pFirst, moved);
    EXPECT_EQ(anim->GetNbThreads(), 0);
    EXPECT_EQ(moved->GetNbThreads(), 3);
    delete anim;
    EXPECT_EQ(EkAnim::pFirst, moved);

    // One node plays thread 1; siblings and children follow where allowed.
    EkNamedSrtNode a, b, child, blocked;
    a.anim = moved;
    b.anim = moved;
    child.anim = moved;
    blocked.anim = moved;
    b.SetParent(&a);
    child.SetParent(&a); // a's first child, b its sibling
    blocked.SetParent(&b);
    a.noDescend = false;
    // Thread 1 loops and so has no end to pass, which makes the result false. Time 1.25 / 30 is
    // frame position 1.25. The call starts at child and reaches its sibling b, but not the parent
    // a.
    EXPECT_FALSE(child.ApplyAnim(1, 1.25f / 30.0f, true));
    EXPECT_NEAR(child.localPos.x, 1.25f, 1e-4f);
    EXPECT_NEAR(b.localPos.x, 1.25f, 1e-4f);
    EXPECT_EQ(blocked.localPos.x, 0.0f); // b's noDescend is set
    EXPECT_EQ(a.localPos.x, 0.0f);
    EXPECT_EQ(child.rotationMode, int(EkSrtNode::ROT_MATRIX));
    // One second is frame 30 of a two-frame thread that does not loop, so this reports the end.
    EXPECT_TRUE(child.ApplyAnim(2, 1.0f, false));
    // Two threads blended.
    a.ApplyAnim(0, 2, 0.5f, 1.0f / 30.0f, false);
    EXPECT_NEAR(a.localPos.x, 1.0f, 1e-5f);
    // Each thread has its own time here, and the weight belongs to the second: 0.75 * 8 + 0.25 * 2
    // = 6.5.
    a.ApplyAnim(0, 1, 0.25f, 8.0f / 30.0f, 2.0f / 30.0f, false);
    EXPECT_NEAR(a.localPos.x, 0.75f * 8.0f + 0.25f * 2.0f, 1e-4f);
    EkNamedSrtNode still;
    // A node with no animation counts as finished, so a caller waiting for the end is not held up.
    EXPECT_TRUE(still.ApplyAnim(0, 1.0f, true));
    delete moved;
}

TEST(EkAnimFile, LoadsThreadsIntoBlueprints)
{
    TempDir dir;
    EkWorld w(nullptr);
    EkLoadedScene scene(&w, "plane.ekf");
    EkNull* body = new EkNull;
    body->name.SetName("Body");
    body->MakeBlueprint(&w);
    // The pointer is not kept: constructing the object ties the blueprint to the scene, where
    // LoadAnim finds it.
    new EkLoadedBlueprint(&scene, body->GetBlueprint(), 1);
    EkNull* prop = new EkNull;
    prop->name.SetName("Prop");
    prop->MakeBlueprint(&w);
    new EkLoadedBlueprint(&scene, prop->GetBlueprint(), 2);
    EkRoom* room = w.CreateRoom();
    EkNull proto;
    proto.name.SetName("Prop");
    EkNull* placed = proto.AddToRoom(room);
    // Registers the placed node with the scene as well, so that loading gives it the animation of
    // the template with the same name.
    placed->CreateLoadedEntity(&scene, 3);

    std::string fly = dir.Write("fly.eka", AnimFile(0, 3, 10.0f,
                                                     {{"Body", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
                                                      {"Prop", {{0, 5, 0}, {0, 6, 0}, {0, 7, 0}}},
                                                      {"Nobody", {{9, 9, 9}}}}));
    // Starts as the opposite of the value in the file, to prove that LoadAnim writes it.
    bool looping = true;
    EXPECT_EQ(scene.LoadAnim(fly.c_str(), &looping), 1);
    EXPECT_FALSE(looping);
    ASSERT_NE(body->GetBlueprint()->GetAnim(), nullptr);
    EXPECT_TRUE(body->ownsAnim);
    EXPECT_EQ(placed->anim, prop->anim); // shared, not owned
    EXPECT_FALSE(placed->ownsAnim);
    bool past = false;
    // At 10 frames per second, 0.15 s is frame position 1.5, halfway between y 6 and y 7.
    EXPECT_NEAR(prop->anim->GetByTime(0, 0.15f, past).pos.y, 6.5f, 1e-5f);
    EXPECT_FALSE(prop->anim->threads[0]->GetLooping());

    // A second file adds thread 1 to the same animations.
    std::string roll = dir.Write("roll.eka", AnimFile(1, 2, 5.0f, {{"Prop", {{0, 0, 1}, {0, 0, 2}}}}));
    // The looping result is optional and may be null. This file names only "Prop", so the
    // animation of "Body" keeps its single thread.
    EXPECT_EQ(scene.LoadAnim(roll.c_str(), nullptr), 1);
    EXPECT_EQ(prop->anim->GetNbThreads(), 2);
    EXPECT_EQ(body->anim->GetNbThreads(), 1);

    // Names that match nothing load and change nothing.
    std::string stray = dir.Write("stray.eka", AnimFile(0, 1, 30.0f, {{"Ghost", {}}}));
    EXPECT_EQ(scene.LoadAnim(stray.c_str(), nullptr), 1);
    EXPECT_EQ(prop->anim->GetNbThreads(), 2);
    EXPECT_EQ(scene.LoadAnim(dir.File("absent.eka").c_str(), nullptr), 0);

    // Instances play what the template got.
    EkNamedSrtNode* instance = prop->GetBlueprint()->MakeInstance(room, false);
    // The instance is made after loading; 0.1 s is frame 1, where y is 6.
    instance->ApplyAnim(0, 0.1f, false);
    EXPECT_NEAR(instance->localPos.y, 6.0f, 1e-5f);
}

TEST(EkAnimFile, ShareAnimFromAHierarchy)
{
    EkWorld w(nullptr);
    EkLoadedScene scene(&w, "share.ekf");
    EkNull* tmpl = new EkNull;
    tmpl->name.SetName("Arm");
    tmpl->MakeBlueprint(&w);
    new EkLoadedBlueprint(&scene, tmpl->GetBlueprint(), 1);

    EkAnim anim;
    EkNamedSrtNode root, arm, stranger;
    root.name.SetName("Root");
    // Differs from the template's "Arm" in case only, and still has to match.
    arm.name.SetName("arm");
    arm.anim = &anim;
    arm.SetParent(&root);
    // Lets the search go down from the root, whose own name matches no template, to its child.
    root.noDescend = false;
    EXPECT_TRUE(scene.ShareAnim(&root, true));
    EXPECT_EQ(tmpl->anim, &anim);
    EXPECT_FALSE(tmpl->ownsAnim);
    stranger.name.SetName("Leg");
    stranger.anim = &anim;
    // False means that nothing was shared, whether no name matched or there was no hierarchy at
    // all.
    EXPECT_FALSE(scene.ShareAnim(&stranger, true));
    EXPECT_FALSE(scene.ShareAnim(nullptr, true));
    // The animation lives on the stack and is destroyed before the world, declared earlier.
    // Clearing the borrowed pointers keeps the template and nodes from holding a dead object
    // during teardown.
    tmpl->anim = nullptr;
    arm.anim = nullptr;
    stranger.anim = nullptr;
}

// Counts, names and rates from the file are checked before anything is
// loaded; a bad file changes nothing and says why in one line.
TEST(EkAnimFile, HostileFilesFailCleanly)
{
    TempDir dir;
    EkWorld w(nullptr);
    EkLoadedScene scene(&w, "target.ekf");
    EkNull* body = new EkNull;
    body->name.SetName("Body");
    body->MakeBlueprint(&w);
    new EkLoadedBlueprint(&scene, body->GetBlueprint(), 1);

    // The starting point for the variants below; those copied from it spoil one aspect each, so a
    // rejection points to that check.
    std::vector<unsigned char> good = AnimFile(0, 2, 30.0f, {{"Body", {}}});
    std::vector<unsigned char> tooMany = good;
    tooMany[8] = 200; // 200 threads in a file with one
    std::vector<unsigned char> hugeFrames = good;
    hugeFrames[12] = 0xFF, hugeFrames[13] = 0xFF, hugeFrames[14] = 0xFF, hugeFrames[15] = 0xFF;
    std::vector<unsigned char> hugeThreads = good;
    hugeThreads[8] = 0xFF, hugeThreads[9] = 0xFF, hugeThreads[10] = 0xFF, hugeThreads[11] = 0xFF;
    // One byte short of the size that the counts call for.
    std::vector<unsigned char> truncated(good.begin(), good.end() - 1);
    std::vector<unsigned char> noFrames = AnimFile(0, 0, 30.0f, {{"Body", {}}});
    std::vector<unsigned char> zeroRate = AnimFile(0, 2, 0.0f, {{"Body", {}}});
    std::vector<unsigned char> nanRate = AnimFile(0, 2, NAN, {{"Body", {}}});
    std::vector<unsigned char> unterminated = good;
    // Byte 20 is where the first name starts; filling all 64 bytes leaves no terminator inside the
    // field.
    memset(unterminated.data() + 20, 'x', 64);
    std::vector<unsigned char> badMagic = good;
    badMagic[1] = 'k';
    // Twelve bytes end after the thread count, before the frame count and rate.
    std::vector<unsigned char> shortHeader(good.begin(), good.begin() + 12);
    // 2^31 threads of 306,783,376 frames: each record is 2^33 bytes, and the
    // size of them all, 2^64, comes to 0 in 64-bit arithmetic.
    std::vector<unsigned char> wrapping = good;
    for (int k = 0; k < 4; ++k) {
        // Stores the counts low byte first: for k = 3 the shift is 24, which puts 0x80 into byte
        // 11.
        wrapping[8 + k] = static_cast<unsigned char>(0x80000000u >> (8 * k));
        wrapping[12 + k] = static_cast<unsigned char>(306783376u >> (8 * k));
    }

    const std::vector<unsigned char>* cases[] = {&tooMany, &hugeFrames,   &hugeThreads, &truncated,
                                                 &noFrames, &zeroRate,    &nanRate,     &unterminated,
                                                 &badMagic, &shortHeader, &wrapping};
    int i = 0;
    for (const auto* bytes : cases) {
        // Takes the number before the increment in the next statement, so trace 3 belongs to
        // bad3.eka.
        SCOPED_TRACE(i);
        std::string path = dir.Write("bad" + std::to_string(i++) + ".eka", *bytes);
        // A fresh capture for each file, so the line count below covers this load alone.
        LogCapture log;
        EXPECT_EQ(scene.LoadAnim(path.c_str(), nullptr), 0);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(body->anim, nullptr);
    }
    std::string ok = dir.Write("good.eka", good);
    // The same scene then loads the intact file, which shows that the failures left nothing behind
    // to block it.
    EXPECT_EQ(scene.LoadAnim(ok.c_str(), nullptr), 1);
    EXPECT_NE(body->anim, nullptr);
}

// Animation files come from packages like every other data file.
TEST(EkAnimFile, LoadsFromThePackageChain)
{
    TempDir dir;
    std::vector<unsigned char> file = AnimFile(1, 2, 30.0f, {{"Body", {{0, 0, 0}, {0, 4, 0}}}});
    KpWriter writer;
    ASSERT_TRUE(writer.AddFile("Anims/Fly.eka", file.data(), file.size(), KpEncoding::RunLength));
    std::string archive = dir.File("anims.kp");
    ASSERT_TRUE(writer.Write(archive.c_str())) << writer.GetError();
    KpPackage* chain = new KpPackage(archive.c_str(), nullptr);

    EkWorld w(nullptr);
    EkLoadedScene scene(&w, "body.ekf");
    EkNull* body = new EkNull;
    body->name.SetName("Body");
    body->MakeBlueprint(&w);
    new EkLoadedBlueprint(&scene, body->GetBlueprint(), 1);
    // The package list is global and has to be set before the load. It is cleared again before the
    // package is deleted, so that no later lookup reaches freed memory.
    EkSetPackageList(chain);
    bool looping = false;
    // The package stores "Anims/Fly.eka"; the lookup has to ignore case and treat both slashes
    // alike.
    EXPECT_EQ(scene.LoadAnim("anims\\fly.eka", &looping), 1);
    EkSetPackageList(nullptr);
    delete chain;
    EXPECT_TRUE(looping);
    ASSERT_NE(body->anim, nullptr);
    EXPECT_EQ(body->anim->GetByFrame(0, 1.0f).pos.y, 4.0f);
}
