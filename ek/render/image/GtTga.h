#pragma once
#include "ek/render/image/GtImage.h"

// TGA pictures: reads colour-mapped (1, 9), true-colour (2, 10) and grey
// (3, 11) files, plain or run-length packed; writes uncompressed 24- or
// 32-bit true-colour files.
class GtTga : public GtImage {
public:
    GtTga();
    ~GtTga() override;

    bool Load(const char* path);
    bool Save(const char* path) override;

protected:
    // Decodes run-length packets from the reader into `count` pixels of
    // `bytes` bytes at out; false when the file ends first.
    bool ReadPacked(uint8_t* out, int count, int bytes);
    // Writes level 0 (24 or 32 bits) to the writer as run-length packets.
    void WritePacked();
};
