/*
 * Keeps a device's settings in a doubly linked list whose head is held by the device. Construction
 * appends at the tail, and destruction joins the two neighbours. Texts stored through SetEntry are
 * heap copies.
 */
#include "ek/render/device/GtOption.h"

#include <cstring>

#include "ek/render/device/GtDevice.h"
#include "ek/render/image/GtText.h"

GtOption::GtOption(GtDevice* owner, const char* optionName, GT_TYPE kind)
    : name(GtCopyText(optionName)), type(kind), device(owner)
{
    // Null entries let SetEntry and the destructor delete slots that were never filled.
    std::memset(&value, 0, sizeof value);
    if (device) {
        GtOption** link = &device->options;
        while (*link) {
            prev = *link;
            link = &(*link)->next;
        }
        *link = this;
    }
}

GtOption::~GtOption()
{
    delete[] name;
    if (type == GT_TYPE_LIST)
        for (char*& entry : value.list.entries) {
            delete[] entry;
            entry = nullptr;
        }
    // Without a predecessor the option can only be the head, so the device's pointer moves on
    // instead.
    if (prev)
        prev->next = next;
    else if (device && device->options == this)
        device->options = next;
    if (next)
        next->prev = prev;
}

bool GtOption::SetEntry(int index, const char* text)
{
    if (type != GT_TYPE_LIST || index < 0 || index >= kMaxEntries)
        return false;
    delete[] value.list.entries[index];
    value.list.entries[index] = GtCopyText(text);
    // Filling entry 5 first gives a count of 6 while entries 0 to 4 are still null.
    if (value.list.count < index + 1)
        value.list.count = index + 1;
    return true;
}

void GtOption::SetText(const char* text)
{
    if (type != GT_TYPE_TEXT)
        return;
    std::strncpy(value.text, text ? text : "", kTextSize - 1);
    value.text[kTextSize - 1] = 0;
}
