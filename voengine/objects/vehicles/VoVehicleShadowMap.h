#pragma once
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"

#include <array>
#include <cstddef>
#include <cstdint>

class GtDevice;
class GtTextureBank;

// The 64 x 64 alpha texture "shadowmap" that is at the same time a render
// target whose triangles set bits of a one-bit coverage mask instead of
// drawing pixels: rendering a vehicle's model into it gives its silhouette
// as 64 rows of 64 bits (bit x of row y is pixel (x, y)). The base vehicle
// draws nothing into it; derived vehicle classes that want a drawn
// silhouette render into it and lay the mask into the texture with
// CopyMaskToImage.
class VoVehicleShadowMap : public GtTexture, public GtScreen {
public:
    static constexpr int kSize = 64;
    static constexpr int kMaxFormats = 16;
    static constexpr const char* kName = "shadowmap";

    // On the bank (may be null); with a device that offers an alpha format
    // the image is made in the last one it lists, all bytes zero.
    explicit VoVehicleShadowMap(GtTextureBank* bank = nullptr, GtDevice* device = nullptr);
    ~VoVehicleShadowMap() override;

    // Whether the 64 x 64 image exists.
    bool IsCreated() const { return m_created; }
    // The last alpha format among the first kMaxFormats of the list, or
    // GT_FMT_NONE.
    static GT_FMT ChooseFormat(const int* formats, int count);

    // Writes the mask into the image: covered pixels black and opaque, the
    // others fully transparent; then uploads it again. Without an image
    // nothing happens.
    void CopyMaskToImage();
    // Uploads the changed pixels to the bank's device.
    void NotifyUpdate() override;

    // ORs the triangle's coverage into the mask (screen x picks the bit,
    // screen y the row). A triangle with a vertex outside the map after
    // rounding, or with two coinciding corners, sets nothing.
    void RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c) override;
    using GtScreen::RenderTriangle;

    uint64_t Row(int y) const { return m_rows[std::size_t(y)]; }
    const std::array<uint64_t, kSize>& Rows() const { return m_rows; }
    void Clear() { m_rows.fill(0); }

private:
    // The image in the device's last alpha format, all bytes zero.
    void MakeImage(GtDevice* device);
    // count bits from bit first of row y; counts of 64 and more fill from
    // first to the row's end, and nothing lands past bit 63.
    void SetBits(int y, int first, int count);

    std::array<uint64_t, kSize> m_rows{};
    bool m_created = false;
};
