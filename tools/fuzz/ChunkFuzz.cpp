// Feeds arbitrary bytes to the chunk file reader. A file either loads whole
// (and writes back byte for byte) or fails and leaves no chunks.
#include "FrameworkFuzzKit.h"
#include "voengine/core/files/VoFiles.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    VoChunkContainer container;
    container.AddChunk("old", 3, VoChunk::MakeID("OLD_"));
    if (!container.ReadImage(data, unsigned(size), "fuzz")) {
        if (container.GetFirstChunk() || container.GetTotal() != 0)
            fuzzkit::Fail("a failed read kept chunks");
        return 0;
    }
    if (size_t(container.GetTotal()) + 8 != size || std::memcmp(container.GetBuffer(), data, size) != 0)
        fuzzkit::Fail("a file read back differs");
    for (VoChunk* c = container.GetFirstChunk(); c; c = c->GetNext()) {
        // Read every chunk every way; reads past the end give nothing.
        for (int pass = 0; pass < 3; ++pass) {
            c->InitReadPtr();
            while (!c->IsReadEnd()) {
                if (pass == 0)
                    c->ReadInt();
                else if (pass == 1)
                    fuzzkit::Touch(c->ReadString());
                else
                    c->ReadFloat();
            }
        }
    }
    VoChunk* first = container.GetFirstChunk();
    if (first)
        container.CountChunksByID(first->GetID());
    delete first;
    container.GetBuffer();
    return 0;
}
