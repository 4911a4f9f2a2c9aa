// Temporary sprites along a segment or a curve, split in halves while a
// piece looks longer from the eye than the sprites are big.
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/anim/EkSplineData.h"
#include "ek/scene/lights/EkSprite.h"

#include <cmath>

namespace {
// Splitting stops after nine halvings (at most 1023 sprites, like a sprite
// line's 1001), so that a piece of no size, which never looks short
// enough, still ends.
constexpr int kMaxSplits = 9;

// Adds f times b to a in all four channels, alpha included, with no clamping.
EkColorFltA Add(const EkColorFltA& a, const EkColorFltA& b, float f)
{
    return EkColorFltA(a.r + b.r * f, a.g + b.g * f, a.b + b.b * f, a.a + b.a * f);
}

// How far start lies off the line from the eye through mid.
float Across(const EkCoord3d& eye, const EkCoord3d& start, const EkCoord3d& mid)
{
    const EkCoord3d a = start - eye, m = mid - eye;
    const float mm = m.LengthSq();
    // With the eye exactly at mid there is no line to measure from and the division below would be
    // by zero, so the plain distance from eye to start is used.
    if (!(mm > 0.0f))
        return std::sqrt(a.LengthSq());
    // Takes away the part of a that runs along m, leaving the sideways part. Eye at the origin,
    // mid (0,0,10), start (3,0,10): a.Dot(m) / mm is 1, off is (3,0,0) and the result 3. A piece
    // pointing straight at the eye gives 0 and is not split.
    const EkCoord3d off = a - m * (a.Dot(m) / mm);
    return std::sqrt(off.LengthSq());
}

void MakeSprite(EkTempSprite*& list, EkRoom* r, EkSpriteTemplate* t, const EkCoord3d& at, const EkColorFltA& c,
                float size)
{
    EkTempSprite* s = new EkTempSprite(list, r);
    s->spriteTemplate = t;
    s->position.localPos = at;
    s->position.NotifyChange();
    // size is a half extent: 1 gives a sprite set to 2 by 2. The split test thus weighs half a
    // piece against half a sprite.
    s->SetSize(2.0f * size, 2.0f * size);
    s->color = c;
}

// Places one sprite at the middle, then repeats for each half. The sprites of longer pieces stay,
// so two levels give sprites at 1/2, 1/4 and 3/4 of the segment.
void Segment(const EkCoord3d& eye, EkTempSprite*& list, EkRoom* r, EkSpriteTemplate* t, const EkCoord3d& start,
             const EkCoord3d& delta, const EkColorFltA& colour, const EkColorFltA& colourDelta, float size,
             float sizeDelta, int depth)
{
    const EkCoord3d mid = start + delta * 0.5f;
    const EkColorFltA midColour = Add(colour, colourDelta, 0.5f);
    const float midSize = size + sizeDelta * 0.5f;
    MakeSprite(list, r, t, mid, midColour, midSize);
    // The size at the start of the piece is compared, not midSize. Written as a negated test, it
    // also stops on a NaN.
    if (depth >= kMaxSplits || !(Across(eye, start, mid) > size))
        return;
    const EkColorFltA halfColour = Add(EkColorFltA(), colourDelta, 0.5f);
    Segment(eye, list, r, t, start, delta * 0.5f, colour, halfColour, size, sizeDelta * 0.5f, depth + 1);
    // The second half starts from the middle values and takes half of each delta. Size 4 with
    // delta -2 becomes 4 with -1 and 3 with -1, so the halves meet at 3 and still end at 2.
    Segment(eye, list, r, t, mid, delta * 0.5f, midColour, halfColour, midSize, sizeDelta * 0.5f, depth + 1);
}

bool Curve(const EkCoord3d& eye, EkTempSprite*& list, EkRoom* r, EkSpriteTemplate* t, const EkSplineData& curve,
           float t0, float t1, const EkColorFltA& colour, const EkColorFltA& colourDelta, float size, float sizeDelta,
           int depth)
{
    // Halves the parameter range, so mid need not be halfway along the curve's length.
    const float tm = (t0 + t1) * 0.5f;
    const EkCoord3d start = curve.GetPos(t0), mid = curve.GetPos(tm);
    const EkColorFltA midColour = Add(colour, colourDelta, 0.5f);
    const float midSize = size + sizeDelta * 0.5f;
    MakeSprite(list, r, t, mid, midColour, midSize);
    if (depth >= kMaxSplits || !(Across(eye, start, mid) > size))
        return false;
    const EkColorFltA halfColour = Add(EkColorFltA(), colourDelta, 0.5f);
    // The results of the halves are dropped; only the outermost call's answer, whether the whole
    // range was split, reaches the caller.
    Curve(eye, list, r, t, curve, t0, tm, colour, halfColour, size, sizeDelta * 0.5f, depth + 1);
    Curve(eye, list, r, t, curve, tm, t1, midColour, halfColour, midSize, sizeDelta * 0.5f, depth + 1);
    return true;
}
} // namespace

void EkCamera::CreateTempSprite(EkTempSprite*& list, EkRoom* r, EkSpriteTemplate* t, const EkCoord3d& start,
                                const EkCoord3d& delta, const EkColorFltA& colour, const EkColorFltA& colourDelta,
                                float size, float sizeDelta)
{
    // Comes before world.pos is read as the eye.
    GetWorldRelation();
    Segment(world.pos, list, r, t, start, delta, colour, colourDelta, size, sizeDelta, 0);
}

bool EkCamera::CreateTempSprite(EkTempSprite*& list, EkRoom* r, EkSpriteTemplate* t, const EkSplineData& curve,
                                float t0, float t1, const EkColorFltA& colour, const EkColorFltA& colourDelta,
                                float size, float sizeDelta, int)
{
    GetWorldRelation();
    return Curve(world.pos, list, r, t, curve, t0, t1, colour, colourDelta, size, sizeDelta, 0);
}
