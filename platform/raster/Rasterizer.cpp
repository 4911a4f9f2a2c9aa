// The rasterizer's front: state and target bookkeeping, and the choice
// between drawing at once and recording for the tiled threads.
#include "platform/raster/Raster.h"

#include "platform/raster/RasterBounds.h"
#include "platform/raster/RasterCore.h"
#include "platform/raster/RasterSpan.h"
#include "platform/raster/RasterTiles.h"
#include "platform/raster/RasterTriangle.h"

#include <algorithm>
#include <iterator>

namespace pl::raster {

// A field added to the state must be compared here too: the sizes below
// change with it as a reminder.
static_assert(sizeof(Sampler) == sizeof(void*) + 8, "every Sampler field is compared");
static_assert(sizeof(RasterState) == 2 * sizeof(Sampler) + 104, "every RasterState field is compared");

bool operator==(const RasterState& a, const RasterState& b)
{
    return a.sampler[0] == b.sampler[0] && a.sampler[1] == b.sampler[1] && a.texOp == b.texOp &&
           a.colourSource == b.colourSource && a.constantColour == b.constantColour && a.colourOp == b.colourOp &&
           a.alphaOp == b.alphaOp && a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend &&
           a.depthMode == b.depthMode && a.depthCompare == b.depthCompare && a.depthWrite == b.depthWrite &&
           a.colourWrite == b.colourWrite && a.fogMode == b.fogMode && a.fogColour == b.fogColour &&
           std::equal(std::begin(a.fogTable), std::end(a.fogTable), std::begin(b.fogTable)) &&
           a.clipX0 == b.clipX0 && a.clipY0 == b.clipY0 && a.clipX1 == b.clipX1 && a.clipY1 == b.clipY1;
}

// core_ gets the address of target_ here and is not told again, so SetTarget and SetColourBuffer
// change target_ in place. Prepare comes last because it hands core_ the first state and clip.
Rasterizer::Rasterizer()
    : context_(std::make_unique<SpanContext>()), path_(BestSimdPath()), bounds_(std::make_unique<RasterBounds>()),
      core_(std::make_unique<RasterCore>())
{
    core_->SetTarget(&target_, bounds_.get());
    Prepare();
}

// Joins the threads after they drew what was recorded.
Rasterizer::~Rasterizer() { Flush(); }

// Zero or a negative count means MachineThreads(). A count of 1 leaves tiles_ null, and then every
// draw goes straight to core_; above 1 the draws are recorded in tiles_.
void Rasterizer::SetThreads(int count)
{
    if (count <= 0)
        count = MachineThreads();
    if (count == threads_)
        return;
    // Work still recorded in the old tiles_ must be drawn and counted before they are destroyed.
    Flush();
    tiles_.reset();
    threads_ = count;
    if (threads_ > 1) {
        tiles_ = std::make_unique<RasterTiles>(threads_);
        tiles_->SetTarget(target_, bounds_.get());
    }
    // New tiles hold no state yet, and core_ may have an outdated one, so the state is worked out
    // again for whichever draws from now on.
    Prepare();
}

void Rasterizer::Flush()
{
    if (tiles_)
        tiles_->Flush(stats_);
    stats_ += handed_;
    stats_ += recorded_;
    stats_ += core_->stats;
    // Zeroed once added, so that a second Flush counts nothing twice.
    handed_ = recorded_ = core_->stats = RasterStats();
}

// Keeps the counts one submission behind: those of the previous one move to stats_, the current
// ones wait in handed_. With 10 triangles before the first Submit and 5 before the second, stats_
// gains 10 at the second and the other 5 at the next Submit or Flush.
void Rasterizer::Submit()
{
    if (tiles_)
        tiles_->Submit(stats_);
    stats_ += handed_;
    handed_ = recorded_;
    handed_ += core_->stats;
    recorded_ = core_->stats = RasterStats();
}

// What was drawn is counted at the next Submit or Flush, whether or not
// someone waited for it in between.
void Rasterizer::Finish()
{
    if (tiles_)
        tiles_->Wait();
}

void Rasterizer::SetSimdPath(SimdPath path)
{
    Flush();
    // A path this machine does not support is replaced by the best one it has.
    path_ = SimdPathSupported(path) ? path : BestSimdPath();
    Prepare();
}

void Rasterizer::SetDedicatedSpans(bool on)
{
    Flush();
    dedicated_ = on;
    Prepare();
}

void Rasterizer::SetTarget(const Target& target)
{
    Flush();
    target_ = target;
    // The bounds belong to the old target's depth, so they are reset only after the Flush above
    // has finished the drawing that uses them.
    bounds_->Reset(target_);
    if (tiles_)
        tiles_->SetTarget(target_, bounds_.get());
    Prepare();
}

void Rasterizer::SetColourBuffer(uint32_t* colour)
{
    // Prepare looks only at whether the colour pointer is null. A change to or from null therefore
    // needs the whole of SetTarget, while swapping one buffer for another needs neither a Flush
    // nor a new state.
    if (!colour || !target_.colour) {
        Target t = target_;
        t.colour = colour;
        SetTarget(t);
        return;
    }
    target_.colour = colour;
    if (tiles_)
        tiles_->SetColour(colour);
}

void Rasterizer::DepthChanged()
{
    Flush();
    bounds_->Reset(target_);
}

// No Flush is needed here: with threads, Prepare records a new state beside those in use.
void Rasterizer::SetState(const RasterState& state)
{
    state_ = state;
    Prepare();
}

void Rasterizer::UpdateClip()
{
    // The state's rectangle cut to the target, its right and bottom edges exclusive. It may come
    // out inverted: clipX0 700 on a target 640 wide gives 700 and 640, which DrawTriangle takes as
    // empty.
    clip_[0] = std::max(0, state_.clipX0);
    clip_[1] = std::max(0, state_.clipY0);
    clip_[2] = std::min(target_.width, state_.clipX1);
    clip_[3] = std::min(target_.height, state_.clipY1);
}

// Works the state out for the target; recorded as a new state when threads
// draw (the one in use by recorded work stays as it was).
void Rasterizer::Prepare()
{
    UpdateClip();
    if (tiles_) {
        SpanContext& cx = tiles_->NewState(clip_);
        // The plane groups returned say what the triangle setup must prepare for this state, so
        // planeGroups_ has to be renewed together with the context.
        planeGroups_ = PrepareSpanContext(cx, state_, target_.depth != nullptr, target_.colour != nullptr, path_, dedicated_);
        return;
    }
    planeGroups_ = PrepareSpanContext(*context_, state_, target_.depth != nullptr, target_.colour != nullptr, path_, dedicated_);
    core_->SetState(context_.get(), clip_);
}

void Rasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    // Counted before the clip test, so triangles that an empty clip drops are in the statistics
    // too.
    ++recorded_.triangles;
    if (clip_[0] >= clip_[2] || clip_[1] >= clip_[3])
        return;
    // With threads the bare vertices are recorded, along with the groups of the current state;
    // RasterTriangle::Setup is not run on this path here.
    if (tiles_) {
        tiles_->AddTriangle(a, b, c, planeGroups_);
        return;
    }
    RasterTriangle t;
    if (t.Setup(a, b, c, planeGroups_))
        core_->DrawTriangle(t);
}

void Rasterizer::DrawLine(const Vertex& a, const Vertex& b)
{
    if (tiles_)
        tiles_->AddLine(a, b);
    else
        core_->DrawLine(a, b);
}

void Rasterizer::DrawPoint(const Vertex& v)
{
    if (tiles_)
        tiles_->AddPoint(v);
    else
        core_->DrawPoint(v);
}

void Rasterizer::ClearColour(uint32_t argb, int x0, int y0, int x1, int y1)
{
    // Both clears share AddClear: false stands for colour, true for depth.
    if (tiles_)
        tiles_->AddClear(false, argb, x0, y0, x1, y1);
    else
        core_->ClearColour(argb, x0, y0, x1, y1);
}

void Rasterizer::ClearDepth(uint16_t value, int x0, int y0, int x1, int y1)
{
    if (tiles_)
        tiles_->AddClear(true, value, x0, y0, x1, y1);
    else
        core_->ClearDepth(value, x0, y0, x1, y1);
}

const RasterStats& Rasterizer::GetStats()
{
    Flush();
    return stats_;
}

void Rasterizer::ResetStats()
{
    // Flushed first, or counts still pending would turn up in stats_ after it was zeroed.
    Flush();
    stats_ = RasterStats();
}

} // namespace pl::raster
