// Feeds arbitrary bytes to the ".gti" reader: validity, the checksum, and a
// load in every format (converting when the format is missing); a picture
// that loads can be saved into the same file again.
#include "FuzzInput.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".gti");
    if (path.empty())
        return 0;
    GtImage::IsValid(path.c_str());
    GtImage::LoadChecksum(path.c_str());
    for (GT_FMT format : {GT_FMT_ARGB8888, GT_FMT_RGB565, GT_FMT_ARGB4444, GT_FMT_P8, GT_FMT_AP88}) {
        GtImage image;
        if (image.LoadAs(path.c_str(), format, true, true)) {
            image.CreateMipmapLevels(4);
            image.Save(path.c_str());
        }
    }
    return 0;
}
