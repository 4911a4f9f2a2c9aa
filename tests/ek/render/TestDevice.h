/*
 * Stands in for a graphics device without touching a driver: it offers a set list of texture
 * formats and size limits, and opens no screens. Loading a texture only marks it through
 * driverData and counts it, and unloading clears the mark, so tests can compare uploads with
 * unloads.
 */
#pragma once
#include <vector>

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtTexture.h"

// An in-process device with configurable texture formats and limits that
// counts uploads; released with GtDevice::Release.
class TestDevice : public GtDevice {
public:
    explicit TestDevice(std::vector<int> textureFormats = {GT_FMT_ARGB8888, GT_FMT_RGB565}, int maxWidth = 256,
                        int maxHeight = 256)
        : formats(std::move(textureFormats)), maxW(maxWidth), maxH(maxHeight)
    {
    }

    // The comma drops whatever the callback returns, so the one card is reported and the result is
    // true.
    bool EnumCards(GtCardCallback callback, void* user) override { return callback("Test", user), true; }
    bool Open(const char*) override { return true; }
    bool EnumResolutions(GtResolutionCallback, void*, int) override { return true; }
    int FindResolution(int, int, int) override { return -1; }
    GtScreen* CreateScreen(int, pl::Window*) override { return nullptr; }
    int GetTextureFormats(int* out, int max) override
    {
        int n = 0;
        // Writes the formats in list order, stops storing at max and returns the number written,
        // not the number known.
        for (int f : formats)
            if (n < max)
                out[n++] = f;
        return n;
    }
    bool LoadTexture(GtTexture* t) override
    {
        // A set driverData means already loaded, so a repeated load succeeds without counting as
        // an upload.
        if (t->driverData)
            return true;
        t->driverData = this;
        ++uploads;
        return true;
    }
    void UnloadTexture(GtTexture* t) override
    {
        if (!t->driverData)
            return;
        t->driverData = nullptr;
        ++unloads;
    }

    // Changes the option's index directly and reloads nothing; a test that wants the new size
    // loads the texture again.
    void SetQuality(int index) { options->value.list.index = index; }

    std::vector<int> formats;
    int maxW, maxH;
    int uploads = 0;
    int unloads = 0;

protected:
    int GetMaxTextureWidth() override { return maxW; }
    int GetMaxTextureHeight() override { return maxH; }
};
