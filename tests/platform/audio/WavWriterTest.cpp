/*
 * Writes small WAV files into a temporary folder and checks what reached the disk: 16-bit sound
 * through WavRead, 8-bit sound by its file size alone, as WavRead takes only 16 bits. The files
 * are looked at after Close, which fills in the header sizes.
 */
#include "WavRead.h"
#include "TempFolder.h"
#include "platform/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(WavWriter, HeaderSizesAreFilledInOnClose)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    pl::WavWriter w;
    const std::string path = folder.File("out.wav");
    ASSERT_TRUE(w.Open(path, pl::AudioFormat::Pcm(22050, 2, 16)));
    const int16_t s[6] = {1, -1, 300, -300, 32767, -32768};
    w.WriteSamples(s, 6);
    ASSERT_TRUE(w.Close());
    const WavRead r(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.rate, 22050u);
    EXPECT_EQ(r.dataSize, 12u);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus 6 samples of 2 bytes.
    EXPECT_EQ(r.riffSize, 36u + 12u);
    ASSERT_EQ(r.samples.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.samples[i], s[i]);
}

TEST(WavWriter, OddDataGetsItsPadByte)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    pl::WavWriter w;
    const std::string path = folder.File("odd.wav");
    ASSERT_TRUE(w.Open(path, pl::AudioFormat::Pcm(8000, 1, 8)));
    const uint8_t b[3] = {1, 2, 3};
    w.Write(b, 3);
    ASSERT_TRUE(w.Close());
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // 3 bytes of data and 1 of padding.
    EXPECT_EQ(st.st_size, 44 + 4);
    EXPECT_FALSE(w.Close());  // nothing open any more
}

TEST(WavWriter, AFileThatCannotBeMadeIsReported)
{
    pl::WavWriter w;
    EXPECT_FALSE(w.Open("/nonexistent-folder/y/z.wav", pl::AudioFormat::Pcm(8000, 1, 8)));
    EXPECT_FALSE(w.IsOpen());
}
