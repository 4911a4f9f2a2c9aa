/*
 * Makes a texture that movie frames can be copied into and passes each change on to the device.
 * The constructor picks a pixel format, creates the image with sides from Side and clears it.
 * After new pixels are written, NotifyUpdate must be called for the device to load them.
 */
#include "voengine/core/video/VideoTexture.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtTextureBank.h"
#include "voengine/core/console/NfText.h"

#include <cstring>

// Doubles from 32 up to a limit of 256: 100 gives 128, while 300 still gives 256.
int VideoTexture::Side(int size)
{
    int side = 32;
    while (side < size && side < 256)
        side *= 2;
    return side;
}

VideoTexture::VideoTexture(GtTextureBank* bank, int width, int height)
    : GtTexture(bank), m_width(width), m_height(height)
{
    name = nftext::CopyText("VideoTexture");
    fileWidth = width;
    fileHeight = height;

    GT_FMT chosen = GT_FMT_ARGB8888;  // without a device: any format will do
    GtDevice* device = bank ? bank->GetDevice() : nullptr;
    if (device) {
        int formats[16];
        const int n = device->GetTextureFormats(formats, 16);
        int pick = -1;
        // There is no break, so the last format without alpha wins. The count is limited to 16
        // because the array holds no more.
        for (int i = 0; i < n && i < 16; ++i)
            if (!GtImage::IsAlpha(static_cast<GT_FMT>(formats[i])))
                pick = formats[i];
        // If every format read has alpha, the last of them is taken.
        if (pick < 0 && n > 0)
            pick = formats[(n < 16 ? n : 16) - 1];
        if (pick >= 0)
            chosen = static_cast<GT_FMT>(pick);
    }
    const int w = Side(width), h = Side(height);
    Create(w, h, chosen);
    fittedWidth = w;
    fittedHeight = h;
    if (GetImagePtr())
        memset(GetImagePtr(), 0, static_cast<size_t>(GetImageSize()));
    GetChecksum();
    for (int i = 0; i < GetMipmapLevels(); ++i)
        levelSizes[i] = GetImageSize(i);
}

VideoTexture::~VideoTexture() = default;

void VideoTexture::NotifyUpdate()
{
    GtDevice* device = GetBank() ? GetBank()->GetDevice() : nullptr;
    if (!device)
        return;
    device->UnloadTexture(this);
    device->LoadTexture(this);
}
