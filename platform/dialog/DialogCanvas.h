#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A frame of pixels (ARGB) the dialogs draw themselves into, with the
// platform's pixel font for text.
namespace pl {

class DialogCanvas {
public:
    static constexpr int kCharWidth = 6;
    static constexpr int kCharHeight = 8;

    DialogCanvas(int width, int height) : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height)) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const uint32_t* Pixels() const { return m_pixels.data(); }

    void Fill(int x, int y, int w, int h, uint32_t colour);
    // A one-pixel outline.
    void Frame(int x, int y, int w, int h, uint32_t colour);
    // Text from (x, y), cut at maxWidth pixels (no limit when 0).
    void Text(int x, int y, const std::string& text, uint32_t colour, int maxWidth = 0);
    // Text broken into lines at blanks to fit width; at most maxLines.
    void WrappedText(int x, int y, int width, int maxLines, const std::string& text, uint32_t colour);
    static int TextWidth(const std::string& text) { return int(text.size()) * kCharWidth; }

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

} // namespace pl
