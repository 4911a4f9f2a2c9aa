/*
 * Gives the sound tests a scratch directory, a device that produces audio on request, and
 * shortcuts for reading back what a voice's buffer was told. A test writes its wave files first,
 * then passes a device to Open, which picks the output and turns threading off, and afterwards
 * moves playback on by calling Render with a frame count. Device messages gather in a list owned
 * by the fixture, which outlives a device held by a test body or by a derived fixture.
 */
#pragma once
#include "WaveBytes.h"
#include "platform/ScratchDir.h"
#include "platform/audio/Audio.h"
#include "voengine/core/sound/Nf2DSoundDevice.h"
#include "voengine/core/sound/Nf3DSoundDevice.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Exposes the device's protected volume law.
template <typename Device> class TestSound : public Device {
public:
    TestSound() : Device(nullptr) {}
    using Device::CalcVolume;
};

// A data root of its own (the current directory while the test runs) and
// a sound device whose mixer plays only when the test renders, into a
// recording or into nothing.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.Ok()); }

    void WriteFile(const std::string& path, const wavetest::Bytes& bytes)
    {
        // The string is built from the byte range, so zero bytes inside the wave survive.
        ASSERT_TRUE(ScratchDir::Write(path, std::string(bytes.begin(), bytes.end())));
    }

    template <typename Device> bool Open(Device& device, const std::string& recording = std::string())
    {
        pl::AudioOutput out;
        out.kind = recording.empty() ? pl::AudioOutput::Null : pl::AudioOutput::WavFile;
        out.path = recording;
        out.threaded = false;
        // The output and the text callback are in place before Open runs.
        device.SetOutput(out);
        device.SetTextOut(&Collect, &lines);
        return device.Open(nullptr);
    }

    static void Render(NfSoundDevice& device, int frames) { ASSERT_TRUE(device.GetIDirectSound()->Render(frames)); }

    static long Volume(const NfSound* s)
    {
        // Full volume is 0 and the other levels are negative, so a call that leaves v unset cannot
        // pass for a valid level.
        long v = 1;
        EXPECT_EQ(s->GetBuffer()->GetVolume(&v), pl::AudioResult::Ok);
        return v;
    }
    static long Pan(const NfSound* s)
    {
        long p = 0;
        EXPECT_EQ(s->GetBuffer()->GetPan(&p), pl::AudioResult::Ok);
        return p;
    }
    static uint32_t Frequency(const NfSound* s)
    {
        uint32_t f = 0;
        EXPECT_EQ(s->GetBuffer()->GetFrequency(&f), pl::AudioResult::Ok);
        return f;
    }
    static bool BufferPlays(const NfSound* s)
    {
        uint32_t status = 0;
        s->GetBuffer()->GetStatus(&status);
        return (status & pl::kAudioStatusPlaying) != 0;
    }

    static void Collect(const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); }

    ScratchDir root;
    std::vector<std::string> lines;
};
