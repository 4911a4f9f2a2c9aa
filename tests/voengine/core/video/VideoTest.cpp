/*
 * Checks the movie players with small AVI files whose pixels and sound samples can be worked out
 * again from their positions. Picture builds such a movie, a temporary folder holds it, and a test
 * opens it, moves it through time and compares what comes out: the window's frame, tile textures,
 * drawn triangles or a recorded wave file. VideoDShow runs on its own clock, while the other
 * players are told the time or the step by the test. Console collects the messages and commands a
 * player sends, and Recorder advances the sound only as far as a test asks.
 */
#include "platform/audio/WavRead.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "ek/render/RecordingScreen.h"
#include "ek/render/TestDevice.h"
#include "ek/render/device/GtTextureBank.h"
#include "platform/audio/Audio.h"
#include "platform/movie/AviBytes.h"
#include "platform/video/Window.h"
#include "voengine/core/video/FullscreenVideo.h"
#include "voengine/core/video/FullscreenVideoDx.h"
#include "voengine/core/video/VideoDShow.h"
#include "voengine/core/video/VideoTexture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace avitest;

namespace {

// Red follows x and the frame, green follows y, and blue follows all three, so a shifted, flipped
// or stale picture gives other values. Colour(1, 2, 1) has red 29 + 60 = 89, green 82 + 7 = 89 and
// blue 1 + 2 + 3 = 6, thus 0x595906. Alpha stays 0; checks against screen pixels add 0xFF000000.
uint32_t Colour(int x, int y, int frame)
{
    return static_cast<uint32_t>((x * 29 + frame * 60) & 0xFF) << 16 | static_cast<uint32_t>((y * 41 + 7) & 0xFF) << 8 |
           static_cast<uint32_t>((x + y + frame * 3) & 0xFF);
}

// A 24-bit movie of `frames` frames at `fps`, each second of it with its
// own sound: a ramp that gives every sample its own value.
Movie Picture(int w, int h, int frames, uint32_t fps, bool sound = false)
{
    Movie m;
    m.width = w;
    m.height = h;
    m.rate = fps;
    for (int f = 0; f < frames; ++f)
        m.frames.push_back(Dib(w, h, 24, [f](int x, int y) { return Colour(x, y, f); }));
    if (sound) {
        m.audio = true;
        // Stereo samples per picture frame, rounded down. At 10 fps this is exactly 2205, so the
        // sound of frame f starts at f / 10 s; at 20 fps it is 1102 and the sound ends slightly
        // before the picture.
        const int per = static_cast<int>(22050 / fps);
        for (int f = 0; f < frames; ++f) {
            std::vector<int16_t> s;
            for (int i = 0; i < per; ++i) {
                // The count runs on across the chunks, so a lost, repeated or swapped chunk breaks
                // the ramp. Left runs from 0 to 29999 and right from 0 to -19999; both fit 16
                // bits, and the differing signs and periods tell the channels apart.
                const int n = f * per + i;
                s.push_back(static_cast<int16_t>(n % 30000));
                s.push_back(static_cast<int16_t>(-(n % 20000)));
            }
            m.audioChunks.push_back(Pcm16(s));
        }
    }
    return m;
}

// The callbacks are static, so the user pointer given to SetConsole must be the Console itself,
// and it has to outlive the player's use of it.
struct Console {
    std::vector<std::string> out;
    std::vector<std::string> run;
    static void Out(const char* t, void* u) { static_cast<Console*>(u)->out.push_back(t); }
    static void Run(const char* t, void* u) { static_cast<Console*>(u)->run.push_back(t); }
};

class HeadlessWindow {
public:
    HeadlessWindow()
    {
        // Headless mode has to be on before Create, which makes the window.
        pl::Window::SetHeadless(true);
        ok = window.Create("movie", 320, 240, false);
    }
    ~HeadlessWindow() { pl::Window::SetHeadless(false); }
    pl::Window window;
    bool ok = false;
};

} // namespace

TEST(FullscreenVideoDxTest, ShowsEachFrameOnceUnscaledAtTheTopLeft)
{
    TempFolder folder;
    HeadlessWindow screen;
    ASSERT_TRUE(screen.ok);
    const std::string path = folder.Write("intro.avi", Build(Picture(6, 5, 3, 10)));
    Console console;
    FullscreenVideoDx player;
    player.SetConsole(&Console::Out, &Console::Run, &console);
    EXPECT_TRUE(player.IsFinished());
    ASSERT_TRUE(player.Open(&screen.window, path.c_str(), nullptr));
    EXPECT_FALSE(player.IsFinished());
    EXPECT_EQ(player.GetMovieTime(), 0.0f);

    player.Render(0.1f);  // the first call after opening shows nothing
    EXPECT_EQ(screen.window.GetPresentCount(), 0u);
    EXPECT_EQ(player.GetMovieTime(), 0.0f);
    const float steps[] = {0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
    // Call i shows the picture for the time before its own step is added: 0, 0.05, 0.1, 0.15, 0.2
    // and 0.25 s, so frames 0, 0, 1, 1, 2, 2. A call that finds the same frame again presents
    // nothing.
    const uint64_t presents[] = {1, 1, 2, 2, 3, 3};  // frames at 0, 0.1 and 0.2 s
    for (int i = 0; i < 6; ++i) {
        player.Render(steps[i]);
        EXPECT_EQ(screen.window.GetPresentCount(), presents[i]) << i;
        EXPECT_FALSE(player.IsFinished()) << i;
        if (i == 4) {
            int w = 0, h = 0;
            const uint32_t* shown = screen.window.GetFrame(&w, &h);
            ASSERT_NE(shown, nullptr);
            // The window was created as 320 x 240; opening the movie has switched it to 640 x 480.
            ASSERT_EQ(w, 640);
            ASSERT_EQ(h, 480);
            // One row and one column beyond the 6 x 5 movie are checked too: they must be black,
            // which shows that the picture is not stretched.
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 7; ++x) {
                    const uint32_t expect = x < 6 && y < 5 ? 0xFF000000u | Colour(x, y, 2) : 0xFF000000u;
                    ASSERT_EQ(shown[y * 640 + x], expect) << x << "," << y;
                }
        }
    }
    player.Render(0.05f);  // 0.3 s: past the end
    EXPECT_TRUE(player.IsFinished());
    EXPECT_TRUE(console.run.empty());
    // Reaching the end leaves the display as it is; the command that restores the screen mode is
    // sent on Close.
    player.Close();
    EXPECT_EQ(console.run, std::vector<std::string>{"screen 640 480 0"});
    EXPECT_TRUE(console.out.empty());
}

TEST(FullscreenVideoDxTest, FailuresSayWhatFailedAndGiveTheScreenBack)
{
    TempFolder folder;
    const std::string path = folder.Write("intro.avi", Build(Picture(4, 4, 1, 10)));
    Console console;
    FullscreenVideoDx player;
    player.SetConsole(&Console::Out, &Console::Run, &console);
    // Both the window and the file are missing here, yet the message names the file: the movie is
    // opened before the display is taken. With a good file, the next Open gets as far as the
    // display and fails there.
    EXPECT_FALSE(player.Open(nullptr, "video\\missing.avi", nullptr));
    EXPECT_EQ(console.out, std::vector<std::string>{"FullscreenVideoDx: Unable to open video\\missing.avi\n"});
    EXPECT_EQ(console.run, std::vector<std::string>{"screen 640 480 0"});
    // Assigning in place empties both lists while the address the player holds stays valid.
    console = Console();
    EXPECT_FALSE(player.Open(nullptr, path.c_str(), nullptr));
    EXPECT_EQ(console.out, std::vector<std::string>{"FullscreenVideoDx: DirectDrawCreateEx() failed!\n"});
    EXPECT_EQ(console.run, std::vector<std::string>{"screen 640 480 0"});
    EXPECT_TRUE(player.IsFinished());
    // The next movie on the same player, without taking the display again.
    EXPECT_TRUE(player.OpenMovie(path.c_str(), nullptr));
    player.CloseMovie();
}

namespace {

// A mixer recording at 22050 Hz that plays only when rendered.
struct Recorder {
    explicit Recorder(const std::string& file) : path(file)
    {
        pl::AudioOutput out;
        out.kind = pl::AudioOutput::WavFile;
        out.path = path;
        // Without a thread the mixer advances only in Render, so a test decides how many samples
        // pass between two pictures. The rate equals that of the movies' sound, which lets samples
        // be compared one to one.
        out.threaded = false;
        out.rate = 22050;
        ok = mixer.Open(out) == pl::AudioResult::Ok;
    }
    WavRead Stop()
    {
        // The mixer must be closed before the file is read back, so that the recording is
        // complete.
        mixer.Close();
        return WavRead(path);
    }
    std::string path;
    pl::AudioMixer mixer;
    bool ok = false;
};

// Left and Right repeat the ramp of Picture for sample n, counted from the start of the movie.
int16_t Left(int n) { return static_cast<int16_t>(n % 30000); }
int16_t Right(int n) { return static_cast<int16_t>(-(n % 20000)); }

} // namespace

TEST(VideoDxTest, TheSoundPlaysInStepWithThePicture)
{
    TempFolder folder;
    // Seven seconds: more than the five the stream buffer holds, so it is
    // refilled and wraps.
    const std::string path = folder.Write("long.avi", Build(Picture(2, 2, 70, 10, true)));
    Recorder rec(folder.File("out.wav"));
    ASSERT_TRUE(rec.ok);
    VideoDx movie;
    ASSERT_TRUE(movie.OpenMovie(path.c_str(), &rec.mixer));
    ASSERT_NE(movie.GetStreamBuffer(), nullptr);
    VideoSurface surface;
    surface.Create(2, 2);
    // Each round shows the picture for k / 10 s and then mixes 2205 samples, the same tenth of a
    // second at 22050 Hz. The five rounds after frame 69 find no picture and record what follows
    // the end of the sound.
    for (int k = 0; k < 75; ++k) {
        const bool frame = movie.Decompress(static_cast<float>(k) / 10.0f, &surface);
        EXPECT_EQ(frame, k < 70) << k;
        ASSERT_TRUE(rec.mixer.Render(2205));
    }
    // Starting the sound at the first picture counts as the one resync; refilling the buffer adds
    // none.
    EXPECT_EQ(movie.GetResyncCount(), 1);
    movie.CloseMovie();
    const WavRead wav = rec.Stop();
    ASSERT_TRUE(wav.ok);
    ASSERT_EQ(wav.Frames(), 75u * 2205);
    // The samples are interleaved, left at 2 * n and right at 2 * n + 1. The movie's sound is 70 *
    // 2205 = 154350 pairs long.
    for (int n = 0; n < 70 * 2205; ++n) {
        ASSERT_EQ(wav.samples[2 * n], Left(n)) << n;
        ASSERT_EQ(wav.samples[2 * n + 1], Right(n)) << n;
    }
    // After the movie's sound: silence, not the old sound again.
    for (size_t n = 70 * 2205; n < wav.Frames(); ++n)
        ASSERT_EQ(wav.samples[2 * n], 0) << n;
}

TEST(VideoDxTest, TheSoundIsPutWhereThePictureIsOnce)
{
    TempFolder folder;
    const std::string path = folder.Write("jump.avi", Build(Picture(2, 2, 40, 10, true)));
    Recorder rec(folder.File("out.wav"));
    ASSERT_TRUE(rec.ok);
    VideoDx movie;
    ASSERT_TRUE(movie.OpenMovie(path.c_str(), &rec.mixer));
    // The first frame shown is one second in: the sound starts there.
    ASSERT_TRUE(movie.Decompress(1.0f, nullptr));
    ASSERT_TRUE(rec.mixer.Render(2205));
    EXPECT_EQ(movie.GetResyncCount(), 1);
    // A later jump is not followed.
    ASSERT_TRUE(movie.Decompress(3.0f, nullptr));
    ASSERT_TRUE(rec.mixer.Render(2205));
    EXPECT_EQ(movie.GetResyncCount(), 1);
    movie.CloseMovie();
    const WavRead wav = rec.Stop();
    ASSERT_TRUE(wav.ok);
    // The recording starts with sample 22050, one second in, and runs on to 26459. Had the jump to
    // 3 s been followed, pair 2205 would hold 66150 % 30000 = 6150 instead of 24255.
    for (int n = 0; n < 2 * 2205; ++n)
        ASSERT_EQ(wav.samples[2 * n], Left(22050 + n)) << n;
}

TEST(VideoDxTest, AMovieWithoutSoundPlaysSilentlyAndBadFilesDoNotOpen)
{
    TempFolder folder;
    Recorder rec(folder.File("out.wav"));
    ASSERT_TRUE(rec.ok);
    VideoDx movie;
    const std::string quiet = folder.Write("quiet.avi", Build(Picture(2, 2, 3, 10)));
    ASSERT_TRUE(movie.OpenMovie(quiet.c_str(), &rec.mixer));
    EXPECT_EQ(movie.GetStreamBuffer(), nullptr);
    EXPECT_TRUE(movie.Decompress(0.0f, nullptr));
    // A negative time or NaN gives no picture, and must not be turned into a frame number.
    EXPECT_FALSE(movie.Decompress(-1.0f, nullptr));
    EXPECT_FALSE(movie.Decompress(NAN, nullptr));

    Movie mjpg = Picture(2, 2, 3, 10);
    // Only the compression field differs from a movie that opens. The refused OpenMovie also
    // leaves the quiet movie closed, so Decompress fails even at time 0.
    mjpg.compression = 0x47504A4D;
    const std::string compressed = folder.Write("mjpg.avi", Build(mjpg));
    EXPECT_FALSE(movie.OpenMovie(compressed.c_str(), &rec.mixer));
    EXPECT_FALSE(movie.Decompress(0.0f, nullptr));
    const std::string junk = folder.Write("junk.avi", Bytes(100, 0x41));
    LogCapture log;
    EXPECT_FALSE(movie.OpenMovie(junk.c_str(), &rec.mixer));
    EXPECT_EQ(log.Lines().size(), 1u);
}

namespace {

struct Tiles {
    // The device is declared before the bank and so outlives it; the destructor detaches the bank
    // while both still exist.
    TestDevice device{{GT_FMT_RGB565, GT_FMT_ARGB8888, GT_FMT_RGB888, GT_FMT_ARGB4444}, 256, 256};
    GtTextureBank bank;
    Tiles() { bank.AttachTo(&device); }
    ~Tiles() { bank.Detach(); }
};

uint32_t Texel(GtTexture* t, int x, int y)
{
    // Holds for 24-bit images without row padding. Rows are as long as the texture, not the movie
    // part in it: at width 64, texel (1, 2) starts at byte (2 * 64 + 1) * 3 = 387.
    const uint8_t* p = t->GetImagePtr() + (static_cast<size_t>(y) * t->GetWidth() + x) * 3;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

} // namespace

TEST(FullscreenVideoTest, CutsTheMovieIntoTileTexturesPixelExact)
{
    TempFolder folder;
    const std::string path = folder.Write("big.avi", Build(Picture(300, 260, 2, 10)));
    Tiles tiles;
    {
        FullscreenVideo movie(path.c_str(), &tiles.bank);
        ASSERT_TRUE(movie.IsOpened());
        EXPECT_FALSE(movie.IsFinished());
        // Tiles are numbered down the columns, index = column * 4 + row. 300 x 260 splits into
        // columns of 256 and 44 and rows of 256 and 4; the texture sides are powers of two that
        // hold the part, 44 going to 64 and 4 to 32.
        struct {
            int index, part[2], side[2];
        } layout[] = {{0, {256, 256}, {256, 256}}, {1, {256, 4}, {256, 32}}, {4, {44, 256}, {64, 256}}, {5, {44, 4}, {64, 32}}};
        for (const auto& l : layout) {
            VideoTexture* t = movie.GetTile(l.index);
            ASSERT_NE(t, nullptr) << l.index;
            EXPECT_EQ(t->GetPartWidth(), l.part[0]);
            EXPECT_EQ(t->GetPartHeight(), l.part[1]);
            EXPECT_EQ(t->GetWidth(), l.side[0]);
            EXPECT_EQ(t->GetHeight(), l.side[1]);
            EXPECT_EQ(t->GetFormat(), GT_FMT_RGB888);  // the last plain format offered
            EXPECT_STREQ(t->GetName(), "VideoTexture");
        }
        for (int i : {2, 3, 6, 8, 15})
            EXPECT_EQ(movie.GetTile(i), nullptr);

        const int uploads = tiles.device.uploads;
        ASSERT_TRUE(movie.Set(0.0f));  // frame 0: each tile goes to the device
        EXPECT_EQ(tiles.device.uploads, uploads + 4);
        EXPECT_EQ(tiles.device.unloads, 0);
        ASSERT_TRUE(movie.Set(0.15f));  // frame 1: each tile is sent again
        EXPECT_EQ(tiles.device.uploads, uploads + 8);
        // A tile already on the device is unloaded before it is sent again, hence four unloads for
        // the second frame and none for the first.
        EXPECT_EQ(tiles.device.unloads, 4);
        for (const auto& l : layout) {
            VideoTexture* t = movie.GetTile(l.index);
            // Turns the index back into the tile's corner in the movie: tile 5 is column 1, row 1,
            // so it starts at (256, 256).
            const int x0 = (l.index / 4) * 256, y0 = (l.index % 4) * 256;
            for (int y = 0; y < l.part[1]; y += 3)
                for (int x = 0; x < l.part[0]; x += 3)
                    ASSERT_EQ(Texel(t, x, y), Colour(x0 + x, y0 + y, 1)) << l.index << " at " << x << "," << y;
        }
        ASSERT_TRUE(movie.Set(0.19f));  // the same frame: nothing copied
        EXPECT_EQ(tiles.device.uploads, uploads + 8);
        EXPECT_FALSE(movie.Set(0.2f));  // past the end
        EXPECT_TRUE(movie.IsFinished());

        RecordingScreen screen(640, 480);
        movie.Render(&screen);
        const auto tris = screen.Triangles();
        ASSERT_EQ(tris.size(), 8u);  // two per tile
        // Scaled to the height (480 / 260), centred across.
        const float scale = 480.0f / 260.0f;
        // The scale is about 1.846, which makes the picture about 553.8 wide and leaves about 43.1
        // on either side. The right edge fits only if the triangles cover the movie part of a tile
        // and not the unused rest of its texture.
        const float margin = (640.0f - 300.0f * scale) * 0.5f;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& t : tris)
            for (const GtVertex& v : t.v) {
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
            }
        EXPECT_NEAR(minX, margin, 0.01f);
        EXPECT_NEAR(maxX, 640.0f - margin, 0.01f);
        EXPECT_NEAR(minY, 0.0f, 0.01f);
        EXPECT_NEAR(maxY, 480.0f, 0.01f);
    }
    // Movies larger than the tile array are refused.
    const std::string huge = folder.Write("huge.avi", Build(Picture(1025, 2, 1, 10)));
    LogCapture log;
    FullscreenVideo tooWide(huge.c_str(), &tiles.bank);
    EXPECT_FALSE(tooWide.IsOpened());
    EXPECT_TRUE(tooWide.IsFinished());
    EXPECT_EQ(tooWide.GetTile(0), nullptr);
    EXPECT_FALSE(tooWide.Refresh(0.1f));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(FullscreenVideoTest, AVideoFillsAnyTextureTopRowFirst)
{
    TempFolder folder;
    const std::string path = folder.Write("small.avi", Build(Picture(5, 3, 2, 10)));
    Tiles tiles;
    VideoTexture texture(&tiles.bank, 5, 3);
    EXPECT_EQ(texture.GetWidth(), 32);
    Video movie;
    ASSERT_TRUE(movie.Open(path.c_str()));
    EXPECT_EQ(movie.GetFrameCount(), 2);
    // At 10 fps, 0.1 s is frame 1. The comparison below counts rows from the top, with texel row 0
    // as the movie's top row.
    ASSERT_TRUE(movie.Decompress(0.1f, &texture));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Texel(&texture, x, y), Colour(x, y, 1));
    // 0.25 s would be frame 2 of a movie that has frames 0 and 1, so nothing is decoded and the
    // movie counts as finished.
    EXPECT_FALSE(movie.Decompress(0.25f, &texture));
    EXPECT_TRUE(movie.IsFinished());
}

TEST(VideoDShowTest, PlaysOnItsOwnClockToTheEnd)
{
    TempFolder folder;
    HeadlessWindow screen;
    ASSERT_TRUE(screen.ok);
    const std::string path = folder.Write("clip.avi", Build(Picture(8, 6, 4, 20, true)));
    Console console;
    VideoDShow player;
    player.SetConsole(&Console::Out, &Console::Run, &console);
    pl::AudioOutput out;
    out.kind = pl::AudioOutput::Null;
    player.SetOutput(out);
    EXPECT_FALSE(player.Open(&screen.window, ""));
    ASSERT_TRUE(player.Open(&screen.window, path.c_str()));
    ASSERT_NE(player.GetBackBuffer(), nullptr);
    EXPECT_EQ(player.GetBackBuffer()->width, 320);  // a small movie gets the small mode
    EXPECT_EQ(player.GetBackBuffer()->height, 200);
    long last = -1;
    int shows = 0;
    // The step passed is 0, so the player's own clock moves the movie through its 0.2 s. The limit
    // of 200 calls keeps the loop from running forever if the end is never reached.
    for (int i = 0; i < 200 && !player.IsFinished(); ++i) {
        player.Render(0.0f);
        if (player.GetShownFrame() != last) {
            // Frames may be skipped when calls come late but must not go backwards, which is why
            // at least two shows are asked for below and not four.
            EXPECT_GT(player.GetShownFrame(), last);
            last = player.GetShownFrame();
            ++shows;
        }
    }
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(last, 3);
    EXPECT_GE(shows, 2);
    // The last picture stays in the back buffer after the end. Colour(0, 0, 3) is red 180, green
    // 7, blue 9, so the pixel is 0xFFB40709.
    EXPECT_EQ(player.GetBackBuffer()->pixels[0], 0xFF000000u | Colour(0, 0, 3));
    player.Close();
    EXPECT_TRUE(console.out.empty());

    EXPECT_FALSE(player.Open(nullptr, path.c_str()));
    EXPECT_EQ(console.out, std::vector<std::string>{"VideoDShow: DirectDrawCreateEx() failed!\n"});
}
