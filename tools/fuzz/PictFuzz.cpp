// Feeds arbitrary bytes to the Softimage PIC reader: a picture loads or
// fails with nothing kept; a loaded one is of a sane size and converts.
#include "FuzzInput.h"
#include "ek/render/image/GtPict.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".pic");
    if (path.empty())
        return 0;
    GtPict image;
    if (!image.Load(path.c_str())) {
        if (image.GetFormat() != GT_FMT_NONE)
            abort();
        return 0;
    }
    if (image.GetWidth(0) * int64_t(image.GetHeight(0)) > GtImage::kMaxFilePixels)
        abort();
    image.Convert(GT_FMT_RGB565, true);
    return 0;
}
