/*
 * Sets up a mixer that writes to a scratch WAV file, and builds the buffers that tests play
 * through it. SetUp opens the mixer, a test creates buffers and renders, and Recording closes the
 * mixer and parses the file. Nothing can be rendered after that.
 */
#pragma once
#include "WavRead.h"
#include "TempFolder.h"
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// A mixer recording to a WAV file in a scratch folder, driven by hand:
// nothing plays until Render, so every level is exact and repeatable.
class MixerFixture : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;

    void SetUp() override
    {
        ASSERT_TRUE(folder.Ok());
        path = folder.File("mix.wav");
        pl::AudioOutput out;
        out.kind = pl::AudioOutput::WavFile;
        out.path = path;
        out.threaded = false;
        out.rate = kRate;
        ASSERT_EQ(mixer.Open(out), pl::AudioResult::Ok);
    }

    // Closes the recording and reads it back.
    WavRead Recording()
    {
        mixer.Close();
        return WavRead(path);
    }

    // A mono 16-bit buffer of `frames` frames from a generator.
    template <typename Gen>
    std::unique_ptr<pl::AudioBuffer> Buffer(uint32_t flags, int frames, int rate, Gen gen, int channels = 1)
    {
        // The generator is called once per interleaved sample, not once per frame, so with two
        // channels it sees twice as many indices.
        std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = gen(static_cast<int>(i));
        pl::AudioBufferDesc d;
        d.flags = flags;
        d.format = pl::AudioFormat::Pcm(static_cast<uint32_t>(rate), channels, 16);
        d.bytes = static_cast<uint32_t>(s.size() * 2);
        std::vector<uint8_t> le(d.bytes);
        for (size_t i = 0; i < s.size(); ++i) {
            // WAV-style PCM puts the low byte first: 16384, or 0x4000, becomes 0x00, 0x40.
            le[2 * i] = static_cast<uint8_t>(s[i]);
            le[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s[i]) >> 8);
        }
        // These bytes live only until this method returns.
        d.data = le.data();
        std::unique_ptr<pl::AudioBuffer> b;
        EXPECT_EQ(mixer.CreateBuffer(d, &b), pl::AudioResult::Ok);
        return b;
    }

    std::unique_ptr<pl::AudioBuffer> Constant(uint32_t flags, int16_t value, int frames = 4096)
    {
        // Stored at the output rate set in SetUp, so one source frame goes to each output frame.
        return Buffer(flags, frames, kRate, [value](int) { return value; });
    }

    static constexpr uint32_t kAll2D =
        pl::kAudioBufferCtrlVolume | pl::kAudioBufferCtrlPan | pl::kAudioBufferCtrlFrequency;
    // Leaves out pan, which CreateBuffer refuses together with 3D.
    static constexpr uint32_t kAll3D = pl::kAudioBufferCtrlVolume | pl::kAudioBufferCtrlFrequency |
                                       pl::kAudioBufferCtrl3D | pl::kAudioBufferMute3DAtMax;

    // Members are destroyed in reverse order, so the mixer goes before the folder holding its
    // file.
    TempFolder folder;
    std::string path;
    pl::AudioMixer mixer;
};
