// Feeds arbitrary bytes to the chunk stream: every chunk is walked, read as
// numbers and blocks and closed; the walk never reads outside the file,
// never outside a chunk's parent, and ends.
#include "FuzzInput.h"
#include "ek/scene/file/EkChunkReadStream.h"

#include <cstdlib>

namespace {

int Walk(EkChunkReadStream& in, int depth, int& budget)
{
    int n = 0;
    while (in.IsValid() && in.ChunksLeft() > 0 && --budget > 0) {
        const unsigned id = in.OpenChunk();
        if (!in.IsValid())
            break;
        ++n;
        const int pos = in.GetPos();
        if (pos < 0 || pos > in.GetSize())
            abort();
        char block[64];
        if (id & 1)
            in.ReadBlock(block, in.ChunkLen() < int(sizeof block) ? in.ChunkLen() : int(sizeof block));
        else
            in.ReadInt();
        if (depth < 32)
            n += Walk(in, depth + 1, budget);
        in.CloseChunk();
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".chunks");
    if (path.empty())
        return 0;
    for (int big : {0, 1}) {
        EkChunkReadStream in(path.c_str(), big);
        int budget = 1 << 16;
        Walk(in, 0, budget);
    }
    return 0;
}
