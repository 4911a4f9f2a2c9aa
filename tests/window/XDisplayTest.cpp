// The test's own X server as its programs meet it: SDL opens the display
// once to see that it answers, closes it and opens it again at once, and
// xdotool comes and goes between the game's frames. A server that started
// over whenever its last client left dropped such a second connection
// now and then, and a window test failed its start for the machine's sake.
#include "XSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Connections one after another, each made as the one before it closed.
constexpr int kBackToBackConnections = 60;

TEST(XDisplay, TakesAConnectionMadeAsTheLastClientLeaves)
{
    xsession::Display display;
    const std::string lacking = display.Open(xsession::Display::kGameWidth, xsession::Display::kGameHeight);
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    ASSERT_GE(display.Name().size(), 2u);
    const std::string number = display.Name().substr(1);
    int refused = 0;
    for (int i = 0; i < kBackToBackConnections; ++i) {
        xsession::CursorQuery client(number);
        refused += client.Ok() ? 0 : 1;
    }
    EXPECT_EQ(refused, 0) << "of " << kBackToBackConnections << " connections";
}

// Two servers running at once have display numbers of their own, and each
// answers on its own.
TEST(XDisplay, ServersStartedTogetherTakeDisplaysOfTheirOwn)
{
    xsession::Display first, second;
    const std::string lacking = first.Open(xsession::Display::kGameWidth, xsession::Display::kGameHeight);
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    ASSERT_EQ(second.Open(xsession::Display::kGameWidth, xsession::Display::kGameHeight), "");
    EXPECT_NE(first.Name(), second.Name());
    bool shows = false;
    EXPECT_TRUE(first.PointerShows(&shows));
    EXPECT_TRUE(second.PointerShows(&shows));
}

// An XWD picture of the size whose pixel at x, y has the colour
// 0x10000 * x + 0x100 * y + 7, stored in bytesPerPixel bytes, least or most
// significant first, with padding at each row's end and a colour map of two
// entries before the pixels.
std::string XwdPicture(int width, int height, int bytesPerPixel, bool lsbFirst)
{
    const uint32_t headerSize = 104, colours = 2, bytesPerLine = uint32_t(width * bytesPerPixel + 5);
    std::string d(headerSize + colours * 12 + bytesPerLine * uint32_t(height), '\0');
    auto put = [&d](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + size_t(i)] = char(v >> (24 - 8 * i));
    };
    put(0, headerSize);
    put(8, 2); // ZPixmap
    put(12, 24);
    put(16, uint32_t(width));
    put(20, uint32_t(height));
    put(28, lsbFirst ? 0 : 1);
    put(44, uint32_t(bytesPerPixel * 8));
    put(48, bytesPerLine);
    put(76, colours);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t colour = 0x10000u * uint32_t(x) + 0x100u * uint32_t(y) + 7u;
            const size_t at = headerSize + colours * 12 + size_t(y) * bytesPerLine + size_t(x * bytesPerPixel);
            for (int i = 0; i < 3; ++i) {
                const char byte = char(colour >> (8 * i));
                if (lsbFirst)
                    d[at + size_t(i)] = byte;
                else
                    d[at + size_t(bytesPerPixel - 1 - i)] = byte;
            }
        }
    return d;
}

// A part of the screen is read as the same pixels as the whole, for each
// pixel size and byte order; a part that reaches the screen's last column
// or row is read, one a pixel beyond it is refused.
TEST(XDisplay, APartOfTheScreenFileIsItsPixelsAndMustLieOnTheScreen)
{
    constexpr int kW = 9, kH = 7;
    struct Case {
        xsession::Display::Rect area;
        bool read;
    };
    const Case cases[] = {
        {{0, 0, kW, kH}, true},
        {{2, 3, 4, 2}, true},
        {{kW - 1, kH - 1, 1, 1}, true},
        {{3, 0, kW - 3, kH}, true},  // to the last column
        {{3, 0, kW - 2, kH}, false}, // a column beyond it
        {{0, 1, kW, kH - 1}, true},  // to the last row
        {{0, 2, kW, kH - 1}, false}, // a row beyond it
        {{-1, 0, 2, 2}, false},
        {{0, -1, 2, 2}, false},
        {{1, 1, 0, 2}, false},
    };
    for (const int bytesPerPixel : {3, 4})
        for (const bool lsbFirst : {true, false}) {
            const std::string file = XwdPicture(kW, kH, bytesPerPixel, lsbFirst);
            std::vector<uint32_t> whole;
            int w = 0, h = 0;
            ASSERT_TRUE(xsession::Display::ReadXwd(file, whole, &w, &h));
            ASSERT_EQ(w, kW);
            ASSERT_EQ(h, kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    ASSERT_EQ(whole[size_t(y * kW + x)], 0xFF000007u + 0x10000u * uint32_t(x) + 0x100u * uint32_t(y))
                        << x << ", " << y << " of " << bytesPerPixel << " bytes";
            for (const Case& c : cases) {
                std::vector<uint32_t> part;
                const xsession::Display::Rect& a = c.area;
                const std::string which = std::to_string(a.x) + ", " + std::to_string(a.y) + ", " +
                                          std::to_string(a.width) + " x " + std::to_string(a.height);
                ASSERT_EQ(xsession::Display::ReadXwd(file, part, &w, &h, &a), c.read) << which;
                if (!c.read)
                    continue;
                ASSERT_EQ(part.size(), size_t(a.width * a.height)) << which;
                for (int y = 0; y < a.height; ++y)
                    for (int x = 0; x < a.width; ++x)
                        ASSERT_EQ(part[size_t(y * a.width + x)], whole[size_t((a.y + y) * kW + a.x + x)])
                            << which << ": " << x << ", " << y;
            }
        }
}

} // namespace
