// The framework root's sound: the sound device of the variable "sound",
// the CD player's output on its mixer, the framework's samples and the
// listings of samples and voices.
#include "voengine/core/root/NfMain.h"

#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdMixerOutput.h"
#include "platform/sys/NoCase.h"
#include "platform/video/Window.h"
#include "voengine/core/sound/Nf2DSoundDevice.h"
#include "voengine/core/sound/Nf3DSoundDevice.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSound.h"

namespace {

// The text callback handed to the sound device; user is the NfMain passed with it in OpenSound.
// The text goes through "%s", so a percent sign in it is printed and not taken as a format.
void SoundLine(const char* text, void* user) { static_cast<NfMain*>(user)->Write("%s", text); }

} // namespace

// Only stores the choice. OpenSound reads it once, so a call after OpenSound doesn't move the
// device that is already open.
void NfMain::SetSoundOutput(const pl::AudioOutput& output)
{
    m_soundOutput = output;
    m_soundOutputSet = true;
}

void NfMain::OpenSound(pl::Window* window)
{
    const char* sound = m_console->GetStringVariable("sound");
    // Any value but "3d" makes the 2D device, and so does an unset variable or "off".
    if (sound && pl::EqualNoCase(sound, "3d"))
        m_soundDevice = new Nf3DSoundDevice(this);
    else
        m_soundDevice = new Nf2DSoundDevice(this);
    m_soundDevice->SetPackages(m_packages);
    m_soundDevice->SetTextOut(&SoundLine, this);
    pl::AudioOutput output = m_soundOutput;
    if (!m_soundOutputSet) {
        // Nobody hears a machine without a display: such runs play into
        // nothing, at the pace of a sound card.
        output = pl::AudioOutput();
        if (!window || !window->IsOpen() || window->IsHeadless())
            output.kind = pl::AudioOutput::Null;
    }
    m_soundDevice->SetOutput(output);
    // With "off" the device object still exists, with its packages, text output and audio output
    // set, but it isn't opened and the CD player gets no mixer output. Code that tests
    // m_soundDevice for null therefore doesn't learn whether sound is on.
    if (sound && pl::EqualNoCase(sound, "off"))
        return;
    m_soundDevice->Open(window);
    // The CD player plays through the same mixer, unless it was given an
    // output of its own.
    pl::AudioMixer* mixer = m_soundDevice->GetIDirectSound();
    // An output somebody else registered is left in place. m_cdOutput then stays null, which tells
    // CloseSound that there is nothing to take back.
    if (mixer && !pl::CdAudio::GetOutput()) {
        m_cdOutput = std::make_unique<pl::CdMixerOutput>(mixer);
        pl::CdAudio::SetOutput(m_cdOutput.get());
    }
}

void NfMain::LoadSamples()
{
    if (!m_soundDevice)
        return;
    // The bank comes from the device, so OpenSound has to run first; without a device no bank is
    // made and PlayHidden does nothing.
    m_sampleBank.reset(m_soundDevice->CreateSampleBank());
    m_sampleBank->AddSearchPath("Sound\\Ingame");
    m_hidden = m_sampleBank->AddSample("hidden");
}

void NfMain::CloseSound()
{
    // Things go in the reverse order of their making: the bank before the device that created it,
    // and the CD output before the device whose mixer it was built on.
    m_sampleBank.reset();
    m_hidden = nullptr;
    if (m_cdOutput) {
        // The CD player must let go of the output before it is destroyed, but only if it still
        // uses this one.
        if (pl::CdAudio::GetOutput() == m_cdOutput.get())
            pl::CdAudio::SetOutput(nullptr);
        m_cdOutput.reset();
    }
    delete m_soundDevice;
    m_soundDevice = nullptr;
}

void NfMain::PlayHidden()
{
    if (!m_hidden || !m_soundDevice)
        return;
    NfSound::Play(m_soundDevice->GetSoundByHandle(m_hidden->CreateSound(false)), false);
}

void NfMain::ListSamples()
{
    Write("[            Name              ] [  Size ]\n");
    if (!m_soundDevice)
        return;
    // Null asks for the first bank or sample, and the current one for its successor. Sizes are
    // whole kilobytes rounded down, so 1500 bytes show as 1.
    for (NfSampleBank* bank = m_soundDevice->GetNextSampleBank(nullptr); bank;
         bank = m_soundDevice->GetNextSampleBank(bank))
        for (NfSample* sample = bank->GetNextSample(nullptr); sample; sample = bank->GetNextSample(sample))
            Write("[%-30s] [%4d Kb]\n", sample->GetFilename() ? sample->GetFilename() : "", sample->GetSize() / 1024);
}

void NfMain::ListSounds()
{
    Write("[No] [            Name              ] [ Pos/Size   ]\n");
    if (!m_soundDevice)
        return;
    // A running number of this listing only, not a sound handle.
    int number = 0;
    for (NfSound* sound = m_soundDevice->GetNextSound(nullptr); sound; sound = m_soundDevice->GetNextSound(sound)) {
        const NfSample* sample = sound->GetSample();
        const char* name = sample && sample->GetFilename() ? sample->GetFilename() : "";
        Write("[%2d] [%-30s] [%4d/%4d Kb]\n", number++, name, sound->GetPosition() / 1024,
              sample ? sample->GetSize() / 1024 : 0);
    }
}
