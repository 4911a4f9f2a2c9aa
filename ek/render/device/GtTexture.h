#pragma once
#include <cstdint>
#include "ek/render/image/GtImage.h"

class GtDevice;
class GtTextureBank;
class GtTextureReference;

// An image that a render device has a copy of. A texture keeps the name and
// file it came from, so that it can be loaded again for another device.
// Textures are shared: every user holds a GtTextureReference, and the
// texture goes with its last reference or with its bank.
class GtTexture : public GtImage {
public:
    bool noReduction = false;     // the texture quality setting is not applied
    int fittedWidth = 0;          // after fitting and texture quality, before
    int fittedHeight = 0;         // the sides are raised to powers of two
    int fileWidth = 0;            // the picture's size as stored in its file
    int fileHeight = 0;
    void* driverData = nullptr;   // the device's record of its copy; null when it has none
    // Batching of one frame's polygons by texture (render pipeline).
    void* materialList = nullptr;
    GtTexture* nextUsed = nullptr;
    int frameStamp = 0;
    int levelSizes[kMaxLevels] = {};  // byte size of each mip level after loading

    // Called by the owner after it changed the pixels in memory; a subclass
    // that changes its pixels at run time uploads itself again here.
    virtual void NotifyUpdate();                                         // 1

    // (Re)loads the texture's file for the device, fitted to its formats and
    // limits and the texture quality; does not upload.
    bool Load(GtDevice* device);
    // The TGA counterpart of GtImage::LoadAs.
    bool LoadAsTga(const char* path, GT_FMT format, bool checksum, bool convert);

    const char* GetName() const { return name; }
    const char* GetFilename() const { return fileName; }
    // The same for a texture that may be null.
    static const char* GetName(const GtTexture* t) { return t ? t->name : nullptr; }
    static const char* GetFilename(const GtTexture* t) { return t ? t->fileName : nullptr; }

    GtTextureReference* GetNextReference(GtTextureReference* previous) const;
    int GetOriginalWidth() const { return fileWidth; }
    int GetOriginalHeight() const { return fileHeight; }
    GtTextureBank* GetBank() const { return bank; }

protected:
    friend class GtTextureBank;
    friend class GtTextureReference;
    friend class GtTextureGroup;

    // Takes a TGA picture in the asked format (see LoadAsTga).
    bool TakeTga(GtImage& picture, GT_FMT wanted);

    // An empty texture linked at the head of the bank's list.
    explicit GtTexture(GtTextureBank* bank);
    // Frees the device's copy, the names and the image, and unlinks.
    ~GtTexture() override;

    GtTexture* next = nullptr;
    GtTexture* prev = nullptr;
    GtTextureBank* bank = nullptr;
    GtTextureReference* references = nullptr;
    char* name = nullptr;
    char* fileName = nullptr;
};
