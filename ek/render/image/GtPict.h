#pragma once
#include <vector>
#include "ek/render/image/GtImage.h"

class EkChunkReadStream;

// Softimage PIC pictures (reader only): one red-green-blue channel packet
// and an optional alpha-only packet, raw or with the mixed run-length scheme.
class GtPict : public GtImage {
public:
    GtPict();
    ~GtPict() override;

    // 1 on success, 0 on failure.
    int Load(const char* path);

protected:
    struct Channel {
        int chained;
        int size;
        int type;
        int mask;
    };

    bool ReadChannels(EkChunkReadStream& in, std::vector<Channel>& channels);
    // One packet of one scanline: `count` pixels whose `components` bytes go
    // to byte offsets `offsets` of each `stride`-byte pixel at out.
    bool ReadPacked(EkChunkReadStream& in, uint8_t* out, int count, int stride, const int* offsets, int components);
    bool ReadRaw(EkChunkReadStream& in, uint8_t* out, int count, int stride, const int* offsets, int components);
};
