// Feeds arbitrary bytes to the paint room as a sticker file: the canvas
// loads it or is left exactly as it was, and a loaded sticker is 64 x 64 and
// saves and loads again.
#include "FuzzInput.h"

#include "editors/paint/PaintCanvas.h"
#include "ek/render/TestDevice.h"
#include "ek/render/device/GtTextureBank.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, ".tga");
    if (path.empty())
        return 0;
    // Both drivers' kinds of format lists: true colour, and four bits a
    // channel.
    for (const std::vector<int>& formats : {std::vector<int>{GT_FMT_RGB565, GT_FMT_ARGB8888},
                                            std::vector<int>{GT_FMT_ARGB4444, GT_FMT_RGB565, GT_FMT_AP88}}) {
        auto* device = new TestDevice(formats);
        {
            GtTextureBank bank;
            bank.AttachTo(device);
            auto* canvas = new PaintCanvas(device, &bank);  // the bank owns it
            canvas->SetPixel(0xFFFF0000u, 3, 4);
            const std::vector<uint8_t> before(canvas->GetImagePtr(), canvas->GetImagePtr() + canvas->GetImageSize());
            if (!canvas->LoadTga(path.c_str())) {
                if (std::memcmp(before.data(), canvas->GetImagePtr(), before.size()) != 0)
                    abort();
            } else {
                if (canvas->GetWidth() != PaintCanvas::kSize || canvas->GetHeight() != PaintCanvas::kSize)
                    abort();
                const std::string out = path + ".out.tga";
                if (!canvas->Save(out.c_str()) || !canvas->LoadTga(out.c_str()))
                    abort();
            }
            bank.Detach();
        }
        GtDevice::Release(device, nullptr);
    }
    return 0;
}
