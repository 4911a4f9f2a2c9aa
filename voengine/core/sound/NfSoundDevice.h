#pragma once
#include <cstdint>
#include <memory>

#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/math/EkPosition.h"
#include "platform/audio/AudioMixer.h"
#include "voengine/core/console/NfConsoleCallback.h"

class GtFont;
class GtScreen;
class KpPackage;
class NfCoreHost;
class NfSample;
class NfSampleBank;
class NfSound;
template <class Owner> class NfCommandTable;

namespace pl {
class AudioListener;
class AudioPrimary;
class Window;
} // namespace pl

// Where the sound classes send their console lines.
using NfSoundTextOut = void (*)(const char* text, void* user);

// The sound device: the framework's front end over the mixer. It owns the
// sample banks and every voice, keeps the listener (position, orientation,
// speed), a master volume and a master pitch, and once per frame brings
// every voice up to date and deletes the voices that have ended. Setters
// only store and mark a change; Update sends what is marked. Made as an
// Nf2DSoundDevice or an Nf3DSoundDevice; main thread only.
//
// Made with a framework root that has a console, the device registers the
// console command show_sound (id kShowSound) on it and removes it again
// when it goes.
class NfSoundDevice : public NfConsoleCallback {
public:
    static constexpr unsigned kShowSound = 1;
    static constexpr const char* kShowSoundName = "show_sound";

    // show_sound with one boolean word sets the show-sound flag; always
    // true.
    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;  // 1
    virtual NfSound* CreateSound(NfSample* sample, bool positional);                // 2
    virtual bool Open(pl::Window* window);                                          // 3
    virtual void Close();                                                           // 4
    virtual bool Update();                                                          // 5
    virtual void SetVolume(float volume);                                           // 6
    virtual void SetPitch(float pitch);                                             // 7
    virtual void SetPosition(EkPosition& position);                                 // 8
    virtual void SetSpeed(EkCoord3d& speed);                                        // 9
    virtual void SetOrientation(EkMatrixRot& orientation);                          // 10
    virtual NfSampleBank* CreateSampleBank();                                       // 11
    // Closes the device completely (mixer, banks, samples and voices) and
    // removes show_sound.
    ~NfSoundDevice() override;

    NfSoundDevice(const NfSoundDevice&) = delete;
    NfSoundDevice& operator=(const NfSoundDevice&) = delete;

    NfSampleBank* GetNextSampleBank(NfSampleBank* previous) const;
    NfSound* GetNextSound(NfSound* previous) const;
    // The voice with that handle; null once it has ended.
    NfSound* GetSoundByHandle(unsigned handle) const;

    // The mixer while open (the movie player streams its sound through
    // it); null while closed.
    pl::AudioMixer* GetIDirectSound() const { return m_mixer.get(); }
    NfCoreHost* GetHost() const { return m_host; }
    bool Is3D() const { return m_3D; }
    bool IsShowSound() const { return m_showSound; }
    float GetVolume() const { return m_volume; }
    float GetPitch() const { return m_pitch; }
    const EkPosition& GetPosition() const { return m_position; }
    const EkMatrixRot& GetOrientation() const { return m_orientation; }
    const EkCoord3d& GetSpeed() const { return m_speed; }

    // What the device needs of the framework around it, set by its owner:
    // the package chain samples are read through, where console lines go
    // (the log when unset), the font and screen show_sound draws with
    // (unset: the framework root's debug font and screen as they stand),
    // and the mixer's output (SDL2 unless set).
    void SetPackages(KpPackage* chain) { m_packages = chain; }
    KpPackage* GetPackages() const { return m_packages; }
    void SetTextOut(NfSoundTextOut out, void* user);
    void SetDebugDisplay(GtFont* font, GtScreen* screen);
    void SetOutput(const pl::AudioOutput& output) { m_output = output; }
    const pl::AudioOutput& GetOutput() const { return m_output; }

    // One console line (printf-style, at most 1023 bytes).
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    friend class NfSample;
    friend class NfSampleBank;
    friend class NfSound;

    explicit NfSoundDevice(NfCoreHost* host);

    // Attenuation in hundredths of a decibel: -10000 for v <= 0, else
    // trunc(1000 x ln v) within -10000..0.
    static long CalcVolume(float v);

    // Open and Close of both devices: opening closes first, then opens the
    // mixer and its primary buffer (the listener too on the 3D device) and
    // closes again when a step fails; closing releases all that and then
    // does the base Close.
    bool OpenDevice(pl::Window* window);
    void CloseDevice();

    bool m_3D = false;
    bool m_showSound = false;
    NfCoreHost* m_host = nullptr;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    EkPosition m_position;
    EkMatrixRot m_orientation;
    EkCoord3d m_speed;
    bool m_volumeChanged = false;
    bool m_pitchChanged = false;
    bool m_positionChanged = false;
    bool m_orientationChanged = false;
    bool m_speedChanged = false;
    uint32_t m_nextHandle = 1;
    NfSound* m_sounds = nullptr;
    NfSampleBank* m_banks = nullptr;
    std::unique_ptr<pl::AudioMixer> m_mixer;
    std::unique_ptr<pl::AudioPrimary> m_primary;
    pl::AudioListener* m_listener = nullptr;  // the primary buffer's (3D)

    // show_sound is registered on the framework root's console.
    bool m_registered = false;
    KpPackage* m_packages = nullptr;
    NfSoundTextOut m_textOut = nullptr;
    void* m_textUser = nullptr;
    GtFont* m_font = nullptr;
    GtScreen* m_screen = nullptr;
    pl::AudioOutput m_output;

    // CreateSound of the open devices: null for a sample without buffer,
    // else a new voice with the next handle (1, 2, ...; 0 is never given).
    NfSound* MakeVoice(NfSample* sample, bool positional);

private:
    static const NfCommandTable<NfSoundDevice>& Commands();
    void RunShowSound(int argc, char** argv, bool restricted);
    // The mixer's part of OpenDevice; lines are tagged "Sound2D" or
    // "Sound3D".
    bool OpenMixer(const char* tag);
    // Releases the listener, the primary buffer and the mixer.
    void ReleaseMixer();
};
