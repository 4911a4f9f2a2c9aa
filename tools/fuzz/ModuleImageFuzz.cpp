// Feeds arbitrary bytes to the reader of module files (the version check of
// type plug-ins and mode modules runs it before a module is loaded). Every
// input is read from a buffer of exactly its size, so any read outside the
// image is caught; a read that succeeds must stay within the image.
#include "platform/sys/ModuleImage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<unsigned char> image(data, data + size);
    for (const char* name : {"nfVersion", "missionName", "bMultiplayer", "testValue", ""}) {
        unsigned char out[64];
        std::string why;
        for (size_t want : {size_t(1), size_t(4), sizeof out}) {
            const bool ok = pl::ReadModuleExport(image.data(), image.size(), name, out, want, &why);
            if (!ok && why.empty())
                std::abort(); // a refusal always says why
        }
    }
    return 0;
}
