// Feeds arbitrary bytes to the bitmap font reader; whatever loads measures
// text.
#include "FuzzInput.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtTextureBank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".fnt");
    if (path.empty())
        return 0;
    GtTextureBank bank;
    GtFont font(&bank, "/tmp");
    if (font.Load(path.c_str())) {
        font.GetStringWidth("%s", "The quick brown fox \x01\x7f\xff");
        font.GetStringHeight("%s", "Ag\n\n");
    }
    return 0;
}
