/*
 * Finds samples by trying a name in each search folder, and owns both the folders and the samples.
 * Folders are kept in the order added, samples newest first. The bank itself is a node in its
 * device's list.
 */
#include "voengine/core/sound/NfSampleBank.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSamplePath.h"
#include "voengine/core/sound/NfSoundDevice.h"

#include <cstdarg>
#include <cstdio>

NfSampleBank::NfSampleBank(NfSoundDevice* device)
{
    // The current folder is the first entry, so it is tried before any folder added later.
    new NfSamplePath(this, ".");
    Link(device);
}

NfSampleBank::~NfSampleBank()
{
    // Both loops end because each destructor unlinks its object and moves the head on.
    while (m_paths)
        delete m_paths;
    while (m_samples)
        delete m_samples;
    Link(nullptr);
}

void NfSampleBank::Link(NfSoundDevice* device)
{
    if (m_device) {
        if (m_prev)
            m_prev->m_next = m_next;
        else
            m_device->m_banks = m_next;
        if (m_next)
            m_next->m_prev = m_prev;
    }
    m_next = m_prev = nullptr;
    m_device = device;
    if (device) {
        m_next = device->m_banks;
        if (m_next)
            m_next->m_prev = this;
        device->m_banks = this;
    }
}

void NfSampleBank::AddSearchPath(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    for (NfSamplePath* p = m_paths; p; p = p->m_next)
        if (pl::EqualNoCase(p->m_text, text))
            return;
    new NfSamplePath(this, text);
}

NfSample* NfSampleBank::AddSample(const char* name)
{
    if (!name)
        return nullptr;
    for (NfSamplePath* p = m_paths; p; p = p->m_next) {
        char file[2048];
        // With folders "." and "sfx", the name "door" tries ".\door.wav" and then "sfx\door.wav".
        // Loaded samples are not searched, so asking twice makes two samples.
        snprintf(file, sizeof file, "%s\\%s.wav", p->m_text, name);
        if (NfSample* sample = AddFile(file))
            return sample;
    }
    return nullptr;
}

NfSample* NfSampleBank::AddFile(const char* path)
{
    if (!path)
        return nullptr;
    // The constructor links the sample to this bank, which gives Load its device; deleting it
    // after a failure unlinks it again.
    NfSample* sample = new NfSample(this);
    if (sample->Load(path))
        return sample;
    delete sample;
    return nullptr;
}

NfSample* NfSampleBank::GetNextSample(NfSample* previous) const
{
    return previous ? previous->m_next : m_samples;
}
