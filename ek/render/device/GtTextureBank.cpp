/*
 * Keeps the device's copies of a bank's textures in step with the bank's attachment. Attaching
 * links the bank at the head of the device's list, then loads and uploads each texture. Detaching
 * unloads them, frees their pixels and unlinks the bank, while the texture objects and their file
 * names stay for the next device.
 */
#include "ek/render/device/GtTextureBank.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/image/GtText.h"

GtTextureBank::GtTextureBank() = default;

GtTextureBank::~GtTextureBank()
{
    Detach();
    while (textures)
        delete textures;  // each texture unlinks itself
}

void GtTextureBank::AttachTo(GtDevice* target)
{
    // Tested before Detach, which would otherwise drop and reload every texture for the same
    // device.
    if (target == device)
        return;
    Detach();
    if (!target)
        return;
    device = target;
    prev = nullptr;
    next = device->banks;
    if (next)
        next->prev = this;
    device->banks = this;
    for (GtTexture* t = textures; t; t = t->next)
        if (t->Load(device))
            device->LoadTexture(t);
}

void GtTextureBank::Detach()
{
    if (!device)
        return;
    for (GtTexture* t = textures; t; t = t->next) {
        // The device's copy goes first, while the device pointer is still set; it is cleared only
        // at the end.
        device->UnloadTexture(t);
        t->Free();
    }
    if (prev)
        prev->next = next;
    else if (device->banks == this)
        device->banks = next;
    if (next)
        next->prev = prev;
    prev = next = nullptr;
    device = nullptr;
}

GtTexture* GtTextureBank::GetNextTexture(GtTexture* previous) const
{
    return previous ? previous->next : textures;
}

bool GtTextureBank::RequestFile(const char* path)
{
    return fileRequest && fileRequest(path) > 0;
}

GtTexture* GtTextureBank::AddTexture(const char* name, const char* file, bool noReduction)
{
    auto* t = new GtTexture(this);
    t->name = GtCopyText(name);
    t->fileName = GtCopyText(file);
    t->noReduction = noReduction;
    if (device) {
        if (!t->Load(device)) {
            // The constructor has already linked the texture into the bank; its destructor takes
            // it out again.
            delete t;
            return nullptr;
        }
        device->LoadTexture(t);
    } else {
        t->checksum = GtImage::LoadChecksum(file);
    }
    return t;
}
