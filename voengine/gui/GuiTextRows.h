#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GtFont;

// Breaks one line of text into rows no wider than a width, for a box that
// must show a value whole however long it is (a name from the network, a
// file name): at blanks where it can, and inside a word too wide for a
// row at a character, after a mark (hyphen, underscore, period, colon,
// slash) when one lies in the row's second half. A font colour code (the
// byte 0xA4 and its digit) is never split, and each continued row begins
// with the colour in force where it continues.
class GuiTextRows {
public:
    // The width in pixels of a text as it is drawn (colour codes take none).
    using Measure = std::function<int64_t(const std::string&)>;

    static std::vector<std::string> Break(const std::string& line, int64_t width, const Measure& measure);
    // Measured in the font; without one the line stays whole.
    static std::vector<std::string> Break(const std::string& line, int64_t width, GtFont* font);
};
