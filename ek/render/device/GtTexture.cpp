#include "ek/render/device/GtTexture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtTga.h"

namespace {
constexpr int kMaxReduction = 4;  // the five entries of "Texture Quality"

bool IsTgaFile(const char* file)
{
    for (const char* p = file; *p; ++p)
        if (strncasecmp(p, ".tga", 4) == 0)
            return true;
    return false;
}

// The power-of-two reduction the device's "Texture Quality" asks for.
int Reduction(GtDevice* device)
{
    for (GtOption* option = device->GetOptions(); option; option = option->GetNext()) {
        if (!option->name || strcasecmp(option->name, "texture quality") != 0)
            continue;
        int value;
        if (option->type == GT_TYPE_INT)
            value = option->value.i;
        else if (option->type == GT_TYPE_LIST)
            value = option->value.list.index;
        else
            return 0;
        return std::min(std::max(value, 0), kMaxReduction);
    }
    return 0;
}

int PowerOfTwoSide(int side)
{
    for (int p = 8; p <= 4096; p *= 2)
        if (p >= side)
            return p;
    return 4096;
}
} // namespace

GtTexture::GtTexture(GtTextureBank* owner) : bank(owner)
{
    if (bank) {
        next = bank->textures;
        if (next)
            next->prev = this;
        bank->textures = this;
    }
}

GtTexture::~GtTexture()
{
    if (bank && bank->device)
        bank->device->UnloadTexture(this);
    while (references) {
        // A bank deleted before its groups: the references stay, empty.
        GtTextureReference* ref = references;
        references = ref->textureNext;
        ref->texture = nullptr;
        ref->textureNext = ref->texturePrev = nullptr;
    }
    delete[] name;
    delete[] fileName;
    if (prev)
        prev->next = next;
    else if (bank && bank->textures == this)
        bank->textures = next;
    if (next)
        next->prev = prev;
}

void GtTexture::NotifyUpdate() {}

GtTextureReference* GtTexture::GetNextReference(GtTextureReference* previous) const
{
    return previous ? previous->textureNext : references;
}

bool GtTexture::LoadAsTga(const char* path, GT_FMT wanted, bool, bool)
{
    GtTga picture;
    return picture.Load(path) && TakeTga(picture, wanted);
}

bool GtTexture::TakeTga(GtImage& picture, GT_FMT wanted)
{
    if (picture.IsAlpha() && !IsAlpha(wanted))
        return false;
    picture.GetChecksum();
    // Pictures take the asked format when it accepts them; otherwise they
    // keep their own.
    picture.Convert(wanted, false);
    uint32_t crc = picture.GetCachedChecksum();
    picture.Split();
    TakeFrom(picture);
    checksum = crc;
    return true;
}

bool GtTexture::Load(GtDevice* device)
{
    if (!fileName || !device)
        return false;
    bool tga = IsTgaFile(fileName);
    Free();
    int reduction = noReduction ? 0 : Reduction(device);

    // The file is read once for TGA pictures; a ".gti" is checked once so
    // that a damaged one is reported once.
    GtTga picture;
    if (tga ? !picture.Load(fileName) : !CheckGti(fileName))
        return false;
    // Asked for one of the device's formats, a picture that kept its own
    // is not taken: a 24-bit picture asked for an alpha format stays
    // 24-bit, which the device may refuse; the next format is tried.
    auto loadAs = [&](GT_FMT fmt, bool exact) {
        if (!tga)
            return LoadAs(fileName, fmt, true, false);
        std::unique_ptr<GtImage> copy(picture.Duplicate());
        return TakeTga(*copy, fmt) && (!exact || GetFormat() == fmt);
    };
    int formats[16];
    int count = std::min(std::max(device->GetTextureFormats(formats, 16), 0), 16);
    bool loaded = false;
    for (int i = 0; i < count && !loaded; ++i)
        if (GtIsValidFormat(formats[i]))
            loaded = loadAs(GT_FMT(formats[i]), true);
    if (!loaded) {
        if (loadAs(GT_FMT_ARGB8888, false)) {
            loaded = true;
            for (int i = 0; i < count; ++i)
                if (GtIsValidFormat(formats[i]) && IsAlpha(GT_FMT(formats[i])) && Convert(GT_FMT(formats[i]), false))
                    break;
        } else if (loadAs(GT_FMT_RGB888, false)) {
            loaded = true;
            for (int i = 0; i < count; ++i)
                if (GtIsValidFormat(formats[i]) && !IsAlpha(GT_FMT(formats[i])) && Convert(GT_FMT(formats[i]), false))
                    break;
        }
    }
    if (!loaded)
        return false;

    // Sharing by content compares the file's checksum, so fitting the
    // picture to this device must not change it.
    uint32_t fileChecksum = checksum;
    fileWidth = fittedWidth = width;
    fileHeight = fittedHeight = height;
    while (device->GetMaxTextureWidth() < fittedWidth || device->GetMaxTextureHeight() < fittedHeight) {
        fittedWidth /= 2;
        fittedHeight /= 2;
    }
    if ((fittedWidth >> reduction) == 0 || (fittedHeight >> reduction) == 0) {
        Free();
        return false;
    }
    fittedWidth >>= reduction;
    fittedHeight >>= reduction;
    Resize(fittedWidth, fittedHeight, true);
    Resize(PowerOfTwoSide(fittedWidth), PowerOfTwoSide(fittedHeight), false);
    Optimize();
    checksum = fileChecksum;
    for (int n = 0; n < kMaxLevels; ++n)
        levelSizes[n] = GetImageSize(n);
    return true;
}
