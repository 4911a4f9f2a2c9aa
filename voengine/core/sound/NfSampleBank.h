#pragma once

class NfSample;
class NfSamplePath;
class NfSoundDevice;

// A set of samples loaded by name along the bank's folders (".", then the
// folders added, in order) or by path. Made by NfSoundDevice::CreateSampleBank;
// whoever asked for it deletes it (the device deletes the banks left when it
// closes). Deleting a bank deletes its samples and their voices.
class NfSampleBank {
public:
    ~NfSampleBank();
    NfSampleBank(const NfSampleBank&) = delete;
    NfSampleBank& operator=(const NfSampleBank&) = delete;

    // printf-style (at most 1023 bytes); a folder the bank has, in any
    // letter case, is not added again.
    void AddSearchPath(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Tries "<folder>\<name>.wav" in every folder in turn and keeps the
    // first that loads; null when none does.
    NfSample* AddSample(const char* name);
    // Loads exactly that file; null when it does not load.
    NfSample* AddFile(const char* path);

    NfSample* GetNextSample(NfSample* previous) const;
    NfSamplePath* GetFirstSearchPath() const { return m_paths; }
    NfSoundDevice* GetDevice() const { return m_device; }
    NfSampleBank* GetNext() const { return m_next; }

protected:
    friend class NfSample;
    friend class NfSamplePath;
    friend class NfSoundDevice;

    explicit NfSampleBank(NfSoundDevice* device);
    // Leaves the current device's list and joins the given one at its head
    // (none for null).
    void Link(NfSoundDevice* device);

    NfSoundDevice* m_device = nullptr;
    NfSampleBank* m_next = nullptr;
    NfSampleBank* m_prev = nullptr;
    NfSamplePath* m_paths = nullptr;
    NfSample* m_samples = nullptr;
};
