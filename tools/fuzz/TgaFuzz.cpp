// Feeds arbitrary bytes to the TGA reader: a picture loads or fails with
// nothing kept, and a loaded one converts and saves again.
#include "FuzzInput.h"
#include "ek/render/image/GtTga.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".tga");
    if (path.empty())
        return 0;
    GtTga image;
    if (!image.Load(path.c_str())) {
        if (image.GetFormat() != GT_FMT_NONE)
            abort();
        return 0;
    }
    GtTga copy;
    if (image.GetWidth(0) * int64_t(image.GetHeight(0)) > GtImage::kMaxFilePixels)
        abort();
    image.Convert(GT_FMT_ARGB8888, true);
    image.Save((path + ".out.tga").c_str());
    copy.Load((path + ".out.tga").c_str());
    return 0;
}
