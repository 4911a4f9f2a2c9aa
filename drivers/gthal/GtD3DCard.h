#pragma once
#include <cstdint>
#include <vector>

#include "ek/render/device/GtResolution.h"
#include "ek/scene/util/EkString.h"
#include "platform/d3d/D3d.h"

class GtD3DDevice;

// One display adapter of the device's list: its identifier, name, screen
// modes (larger modes first, ids in the order DirectDraw reported them) and
// the Z-buffer formats of its hardware device (shallowest first).
class GtD3DCard {
public:
    // The smallest mode taken from DirectDraw's list; smaller ones (and
    // those of fewer than 16 bits a pixel) are left out.
    static constexpr uint32_t kMinModeWidth = 480;
    static constexpr uint32_t kMinModeHeight = 360;
    static constexpr uint32_t kMinModeBits = 16;

    explicit GtD3DCard(GtD3DDevice* device);
    ~GtD3DCard();
    GtD3DCard(const GtD3DCard&) = delete;
    GtD3DCard& operator=(const GtD3DCard&) = delete;

    // Fills the adapter from DirectDraw (guid null: the primary display
    // driver); true when it has 3D hardware, its modes and Z formats could
    // be listed and no adapter of the device has its name yet.
    bool Probe(const pl::d3d::Guid* guid);

    // The list an adapter's DirectDraw reports modes and Z formats into.
    void AddMode(uint32_t width, uint32_t height, uint32_t bits);
    void AddZFormat(const pl::d3d::PixelFormat& format);
    const GtResolution* FindMode(int id) const;

    GtD3DCard* next = nullptr;
    GtD3DCard* prev = nullptr;
    GtD3DDevice* device;
    pl::d3d::Guid* guid = nullptr;   // owned copy; null for the primary display driver
    bool probed = false;
    EkString name;
    std::vector<GtResolution> modes;
    std::vector<pl::d3d::PixelFormat> zFormats;
};
