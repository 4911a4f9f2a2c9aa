/*
 * Switches one named boolean option of a device off, remembering its value, and later puts that
 * value back.
 */
#include "editors/paint/PaintBilinearGuard.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtOption.h"
#include "platform/sys/NoCase.h"

GtOption* PaintBilinearGuard::Find(GtDevice* device)
{
    if (!device)
        return nullptr;
    for (GtOption* o = device->GetOptions(); o; o = o->GetNext())
        if (o->name && o->type == GT_TYPE_BOOL && pl::EqualNoCase(o->name, kOption))
            return o;
    return nullptr;
}

void PaintBilinearGuard::TurnOff(GtDevice* device)
{
    GtOption* option = Find(device);
    // A second call while held would save the false written by the first and lose the player's
    // value.
    if (m_held || !option)
        return;
    m_saved = option->value.b;
    m_held = true;
    option->value.b = false;
    device->ApplyOptions();
}

void PaintBilinearGuard::Restore(GtDevice* device)
{
    GtOption* option = Find(device);
    // Without the option m_held stays set, so a later call can still restore.
    if (!m_held || !option)
        return;
    m_held = false;
    option->value.b = m_saved;
    device->ApplyOptions();
}
