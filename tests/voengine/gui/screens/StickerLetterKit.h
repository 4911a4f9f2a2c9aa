#pragma once

// A sticker of the letter F, and how it reads where it is painted on an
// aircraft: a camera straight in front of each sticker place, looking into
// the surface with the place's Y axis up (the nose for the wings, the sky
// for the tail), and the letter found again in the picture. The paint
// room, the multiplayer preview and the aircraft in flight must all show
// an upright, unmirrored F at the same spot of every place.
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/image/GtTga.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace stickerletter {

constexpr int kPictureSize = 64;
// The letter's colour: nothing of the generated aircraft is magenta.
constexpr uint32_t kInk = 0xFFE020E0u;

// The F's three bars, texel rectangles x0, y0, x1, y1 (exclusive), rows
// from the top of the picture: the stem on the left, the long bar at the
// top, the short one in the middle.
struct Bar {
    int x0, y0, x1, y1;
};
constexpr Bar kBars[] = {{14, 6, 26, 58}, {14, 6, 50, 18}, {14, 27, 42, 38}};

// The F picture, ARGB rows from the top; transparent around the letter.
inline std::vector<uint32_t> LetterPixels()
{
    std::vector<uint32_t> pixels(size_t(kPictureSize * kPictureSize), 0u);
    for (const Bar& b : kBars)
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                pixels[size_t(y * kPictureSize + x)] = kInk;
    return pixels;
}

// Writes the F as a 32-bit TGA through the engine's own writer.
inline bool WriteLetterFile(const std::string& path)
{
    GtTga picture;
    if (!picture.Create(kPictureSize, kPictureSize, GT_FMT_ARGB8888))
        return false;
    const std::vector<uint32_t> pixels = LetterPixels();
    auto* out = reinterpret_cast<uint32_t*>(picture.GetImagePtr(0));
    for (size_t i = 0; i < pixels.size(); ++i)
        out[i] = pixels[i];
    return picture.Save(path.c_str());
}

// The sticker places of the demo aircraft, one of each way of mirroring,
// and which way is up for a reader there, in the aircraft's frame: the
// nose (-z) on the wings, seen from above or below; the sky on the tail,
// seen from either side.
struct Place {
    const char* node;
    const char* name; // for the golden images
    float upX, upY, upZ;
};
constexpr Place kPlaces[] = {
    {"stickertop_1", "top", 0.0f, 0.0f, -1.0f},
    {"stickerbot_1", "bottom", 0.0f, 0.0f, -1.0f},
    {"stickertail_1", "tail_left", 0.0f, 1.0f, 0.0f},
    {"stickertail_2", "tail_right", 0.0f, 1.0f, 0.0f},
};
constexpr int kPlaceCount = int(sizeof kPlaces / sizeof kPlaces[0]);

// The square of the screen in which a place's sticker is looked at, and
// how many sticker edges the view spans at the sticker: the letter covers
// about the middle third of the square whatever the sticker's size.
constexpr int kViewSize = 240;
constexpr float kViewEdges = 3.0f;
constexpr float kFov = 60.0f;

inline EkCoord3d UnitOf(const EkCoord3d& v)
{
    const float length = std::sqrt(v.Dot(v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Draws the model's room onto the screen's top-left square of kViewSize
// from in front of the place's node (its Z axis points out of the surface,
// the way the projector looks in), upright for the reader; false without
// the node.
inline bool ViewPlace(GtScreen* screen, EkNamedSrtNode* model, const Place& where, float stickerSize)
{
    EkNamedSrtNode* place = model ? model->GetByName(where.node, true) : nullptr;
    if (!place || !screen)
        return false;
    model->GetWorldRelation();
    place->GetWorldRelation();
    const EkCoord3d out = UnitOf(place->world.row2);
    const EkCoord3d forward = out * -1.0f;
    const EkCoord3d reading =
        model->world.row0 * where.upX + model->world.row1 * where.upY + model->world.row2 * where.upZ;
    const EkCoord3d up = UnitOf(reading - forward * reading.Dot(forward));
    EkCamera camera;
    camera.SetMatrixRotation();
    camera.localRot.row0 = up.Cross(forward);
    camera.localRot.row1 = up;
    camera.localRot.row2 = forward;
    const float distance = kViewEdges * stickerSize * 0.5f / std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    camera.localPos = place->world.pos + out * distance;
    camera.NotifyChange();
    camera.SetFov(kFov);
    camera.SetScreen(screen);
    camera.SetWindow(0.0f, 0.0f, float(kViewSize), float(kViewSize));
    camera.SetCentre(kViewSize * 0.5f, kViewSize * 0.5f);
    camera.SetClippingDist(0.005f, 100.0f);
    camera.SetRoom(model->GetRoom());
    screen->Fill(EkColorInt(0xFF000000u), 0.0f, 0.0f, float(kViewSize), float(kViewSize));
    screen->ClearZ(0.0f, 0.0f, float(kViewSize), float(kViewSize));
    camera.Render(true);
    return true;
}

// Whether a pixel shows the letter's ink under any light: red and blue
// well above green.
inline bool IsInk(uint32_t argb)
{
    const int r = int(argb >> 16 & 0xFF), g = int(argb >> 8 & 0xFF), b = int(argb & 0xFF);
    return r > g + 40 && b > g + 40 && r > 60 && b > 60;
}

// How the F reads in the square at the frame's top left: "F" upright,
// "mirrored", "upside down", "turned" (half a turn), "on its side", or
// "none" when too little of it shows. Also where its box lies.
struct Reading {
    std::string how = "none";
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, inked = 0;
};

inline Reading ReadLetter(const uint32_t* frame, int pitch)
{
    Reading r;
    r.x0 = kViewSize;
    r.y0 = kViewSize;
    for (int y = 0; y < kViewSize; ++y)
        for (int x = 0; x < kViewSize; ++x)
            if (IsInk(frame[size_t(y) * size_t(pitch) + size_t(x)])) {
                ++r.inked;
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1);
                r.y1 = std::max(r.y1, y + 1);
            }
    if (r.inked < 200)
        return r;
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    if (w >= h) {
        r.how = "on its side";
        return r;
    }
    // The share of ink in a strip a fifth of the box wide or high along
    // each side: the stem fills one long side, the long bar one short side.
    auto strip = [&](int sx0, int sy0, int sx1, int sy1) {
        int ink = 0, all = 0;
        for (int y = sy0; y < sy1; ++y)
            for (int x = sx0; x < sx1; ++x, ++all)
                ink += IsInk(frame[size_t(y) * size_t(pitch) + size_t(x)]);
        return all ? float(ink) / float(all) : 0.0f;
    };
    const float left = strip(r.x0, r.y0, r.x0 + w / 5, r.y1), right = strip(r.x1 - w / 5, r.y0, r.x1, r.y1);
    const float top = strip(r.x0, r.y0, r.x1, r.y0 + h / 5), bottom = strip(r.x0, r.y1 - h / 5, r.x1, r.y1);
    const bool stemLeft = left > right, barTop = top > bottom;
    r.how = stemLeft ? (barTop ? "F" : "upside down") : (barTop ? "mirrored" : "turned");
    return r;
}

// Where the letter's box belongs in the view: the sticker's edge spans
// kViewSize / kViewEdges pixels about the centre, the picture upright.
// "" when the reading's box is there within a few pixels, else both boxes.
inline std::string Misplaced(const Reading& r)
{
    constexpr int kSlack = 4;
    const float edge = float(kViewSize) / kViewEdges;
    auto at = [&](int texel) { return int(std::lround(kViewSize * 0.5f + (float(texel) / kPictureSize - 0.5f) * edge)); };
    int x0 = kPictureSize, y0 = kPictureSize, x1 = 0, y1 = 0;
    for (const Bar& b : kBars) {
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
    const int want[4] = {at(x0), at(y0), at(x1), at(y1)}, got[4] = {r.x0, r.y0, r.x1, r.y1};
    for (int i = 0; i < 4; ++i)
        if (std::abs(want[i] - got[i]) > kSlack)
            return "box " + std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" + std::to_string(r.x1) + "," +
                   std::to_string(r.y1) + " instead of " + std::to_string(want[0]) + "," + std::to_string(want[1]) +
                   "-" + std::to_string(want[2]) + "," + std::to_string(want[3]);
    return "";
}

} // namespace stickerletter
