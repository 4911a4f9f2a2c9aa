#pragma once
#include "ek/render/device/GtScreen.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A 64 x 64 render target whose triangles set bits of a one-bit coverage
// mask instead of drawing pixels: rendering a vehicle's model into it gives
// its silhouette as 64 rows of 64 bits (bit x of row y is pixel (x, y)).
// The base vehicle draws nothing into it; derived vehicle classes that want
// a drawn silhouette render into it and copy the rows where they need them.
class VoVehicleShadowMap : public GtScreen {
public:
    static constexpr int kSize = 64;

    VoVehicleShadowMap();
    ~VoVehicleShadowMap() override;

    // ORs the triangle's coverage into the mask (screen x picks the bit,
    // screen y the row). A triangle with a vertex outside the map after
    // rounding, or with two coinciding corners, sets nothing.
    void RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c) override;
    using GtScreen::RenderTriangle;

    uint64_t Row(int y) const { return m_rows[std::size_t(y)]; }
    const std::array<uint64_t, kSize>& Rows() const { return m_rows; }
    void Clear() { m_rows.fill(0); }

private:
    // count bits from bit first of row y; counts of 64 and more fill from
    // first to the row's end, and nothing lands past bit 63.
    void SetBits(int y, int first, int count);

    std::array<uint64_t, kSize> m_rows{};
};
