#pragma once

class GtDevice;
class GtTexture;

// All textures of one device. Banks outlive devices: detached, a bank keeps
// its textures' names and file names; attached, they are loaded and uploaded.
// A bank must be deleted after every group made on it.
class GtTextureBank {
public:
    using FileRequest = int (*)(const char* path);

    GtTextureBank();
    ~GtTextureBank();
    GtTextureBank(const GtTextureBank&) = delete;
    GtTextureBank& operator=(const GtTextureBank&) = delete;

    // Loads and uploads every texture for the device (nothing when already
    // attached to it). A texture that fails to load stays without pixels.
    void AttachTo(GtDevice* device);
    // Unloads every texture from the device and frees its pixels.
    void Detach();

    GtDevice* GetDevice() const { return device; }
    GtTexture* GetNextTexture(GtTexture* previous) const;
    GtTextureBank* GetPrev() const { return prev; }
    GtTextureBank* GetNext() const { return next; }

    void SetFileReqCallback(FileRequest callback) { fileRequest = callback; }
    // True when a callback is set and returns a value above 0 for the path.
    bool RequestFile(const char* path);

protected:
    friend class GtTexture;
    friend class GtTextureGroup;

    // A new texture (head of the list); with a device it is loaded and
    // uploaded (null when it cannot be loaded), without one only its
    // checksum is read.
    GtTexture* AddTexture(const char* name, const char* file, bool noReduction);

private:
    GtTextureBank* prev = nullptr;
    GtTextureBank* next = nullptr;
    GtDevice* device = nullptr;
    GtTexture* textures = nullptr;
    FileRequest fileRequest = nullptr;
};
