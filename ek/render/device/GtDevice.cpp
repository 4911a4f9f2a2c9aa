/*
 * Handles the lifetime of a render device and the passing of its texture banks to a successor.
 * Release records the attached banks in a state if asked, detaches them, then destroys the device
 * and closes its module. The state then goes to Inherit on the next device, or to DiscardState;
 * both free it and null the caller's pointer.
 */
#include "ek/render/device/GtDevice.h"

#include "ek/render/device/GtTextureBank.h"
#include "platform/sys/Module.h"

GtDevice::GtDevice()
{
    auto* quality = new GtOption(this, "Texture Quality", GT_TYPE_LIST);
    static const char* const kEntries[] = {"Full", "1/2", "1/4", "1/8", "1/16"};
    for (int i = 0; i < 5; ++i)
        quality->SetEntry(i, kEntries[i]);
    quality->value.list.index = 0;
}

GtDevice::~GtDevice()
{
    while (options)
        delete options;  // each option unlinks itself
    delete statistics;
}

GtOption* GtDevice::GetOptions() { return options; }
bool GtDevice::ApplyOptions() { return false; }
bool GtDevice::CanAutoDisable() { return false; }
int GtDevice::GetMaxTextureMipmapLevels() { return 9; }
int GtDevice::GetMaxTextureWidth() { return 256; }
int GtDevice::GetMaxTextureHeight() { return 256; }

void GtDevice::Release(GtDeviceState** saved)
{
    if (saved) {
        auto* state = new GtDeviceState;
        // The first walk only counts, to size the array. Both walks must come before the detaching
        // loop below, which empties the list.
        for (GtTextureBank* bank = banks; bank; bank = bank->GetNext())
            ++state->n;
        if (state->n) {
            state->banks = new GtTextureBank*[size_t(state->n)];
            int i = 0;
            for (GtTextureBank* bank = banks; bank; bank = bank->GetNext())
                state->banks[i++] = bank;
        }
        *saved = state;
    }
    while (banks)
        banks->Detach();  // unlinks itself
    // Copied out because the member dies with the device. The module is closed last, as it holds
    // the driver's code, including the destructor that the delete runs.
    void* handle = module;
    delete this;
    if (handle)
        pl::ModuleClose(handle);
}

void GtDevice::Release(GtDevice* device, GtDeviceState** saved)
{
    if (device)
        device->Release(saved);
}

void GtDevice::Inherit(GtDeviceState** saved)
{
    if (!saved || !*saved)
        return;
    GtDeviceState* state = *saved;
    // The state holds plain pointers, so the banks must still exist at this point.
    for (int i = 0; i < state->n; ++i)
        state->banks[i]->AttachTo(this);
    delete state;
    *saved = nullptr;
}

void GtDevice::DiscardState(GtDeviceState** saved)
{
    if (!saved)
        return;
    // Frees the state and its array; the banks themselves are left alone.
    delete *saved;
    *saved = nullptr;
}
