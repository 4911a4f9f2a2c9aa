#pragma once
#include "drivers/gtglide/GtGlideTexturePool.h"
#include "platform/glide/Glide.h"

class GtGlideDevice;
class GtTexture;

// The driver's copy of one uploaded GtTexture, linked both ways through the
// texture's driver-data link. Nothing is sent to the board when it is made:
// the texture is downloaded to a unit when a triangle first needs it there.
class GtGlideTexture {
public:
    static constexpr int kUnits = pl::glide::kMaxTmus;

    float sScale = 0.0f;   // texture coordinates to Glide's s and t
    float tScale = 0.0f;
    GtGlideTexture* next = nullptr;
    GtGlideTexture* prev = nullptr;
    GtGlideDevice* device = nullptr;
    GtTexture* texture = nullptr;
    bool used = false;     // drawn since the last flip
    int levels = 0;
    int largeLod = 0;
    int smallLod = 0;
    pl::glide::TexInfo info;
    int sizeClass = 0;
    GtGlideTexturePool::Slot* slot[kUnits] = {};

    // Linked at the head of the device's list.
    GtGlideTexture(GtGlideDevice* device, GtTexture* texture);
    // Unlinks, clears the texture's driver link and gives up its slots.
    ~GtGlideTexture();
    GtGlideTexture(const GtGlideTexture&) = delete;
    GtGlideTexture& operator=(const GtGlideTexture&) = delete;

    // Fills the object from the texture's image; false for a shape or
    // format Glide cannot take.
    bool Setup(GtTexture* texture);
    // Makes the texture resident on the unit and its source; true when it
    // had to be downloaded. bound (when given) tells whether it could be
    // made resident at all.
    bool Bind(int unit, bool alone, bool* bound = nullptr);
    // Bytes of all levels.
    uint32_t GetByteSize() const;
};
