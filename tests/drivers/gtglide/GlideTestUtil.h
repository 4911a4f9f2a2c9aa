#pragma once

// Shared helpers of the Glide driver tests: a headless window and Glide
// board set-up, textures made in memory, vertices and golden images.
#include "drivers/gtglide/GtGlideDevice.h"
#include "ek/render/GtTexture.h"
#include "ek/render/GtTextureBank.h"
#include "ek/render/GtVertex.h"
#include "platform/glide/Glide.h"
#include "platform/video/Window.h"

#include <cstdint>
#include <string>
#include <vector>

// A texture made in memory: one colour per level, or a picture.
class MemTexture : public GtTexture {
public:
    explicit MemTexture(GtTextureBank* bank) : GtTexture(bank) {}
    ~MemTexture() override = default;

    // w x h ARGB8888 texels (levels from level 0 when mips > 1), then
    // converted to format.
    bool Make(int w, int h, GT_FMT format, const std::vector<uint32_t>& argb, int mips = 1);
    // Every level a plain colour of its own.
    bool MakeLevels(int w, int h, GT_FMT format, const std::vector<uint32_t>& levelColors);
};

// A headless window and the default board, restored afterwards.
struct HeadlessScope {
    HeadlessScope();
    ~HeadlessScope();
};

GtVertex MakeVertex(float x, float y, float r, float g, float b, float a = 1.0f, float w = 1.0f);
void SetTex(GtVertex& v, float u, float t, int set = 1);

// Golden images: 24-bit TGA files under the test folder's golden/. With
// VO_UPDATE_GOLDEN=1 the files are written instead of compared.
bool WriteTga(const std::string& path, const uint32_t* argb, int w, int h, int pitch);
bool ReadTga(const std::string& path, std::vector<uint32_t>& argb, int* w, int* h);
// Compares the region (0, 0, w, h) of the frame with the golden file, each
// channel within tolerance; an empty string when it matches, else why not.
std::string CompareGolden(const char* name, const uint32_t* frame, int pitch, int w, int h, int tolerance = 3);
