/*
 * Draws rectangles, outlines and text for the dialogs into one row-by-row pixel buffer. Text and
 * outlines all end in Fill, which clips to the canvas, so callers may pass coordinates outside it.
 * Nothing is blended: a later call overwrites an earlier one, so the order of calls decides what
 * shows.
 */
#include "platform/dialog/DialogCanvas.h"

#include "platform/text/PixelFont.h"

#include <algorithm>

namespace pl {

void DialogCanvas::Fill(int x, int y, int w, int h, uint32_t colour)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The far edges are exclusive: x = -2 with w = 5 fills columns 0 to 2, and a zero or negative
    // size fills nothing.
    const int x1 = std::min(x + w, m_width), y1 = std::min(y + h, m_height);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            m_pixels[size_t(py) * size_t(m_width) + size_t(px)] = colour;
}

void DialogCanvas::Frame(int x, int y, int w, int h, uint32_t colour)
{
    Fill(x, y, w, 1, colour);
    Fill(x, y + h - 1, w, 1, colour);
    Fill(x, y, 1, h, colour);
    Fill(x + w - 1, y, 1, h, colour);
}

void DialogCanvas::Text(int x, int y, const std::string& text, uint32_t colour, int maxWidth)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const int cx = x + int(i) * kCharWidth;
        if (maxWidth > 0 && cx + kPixelGlyphWidth > x + maxWidth)
            break;
        // A character without a glyph still takes up its cell, because cx is worked out from i.
        const PixelGlyph* g = FindPixelGlyph(static_cast<unsigned char>(text[i]));
        if (!g)
            continue;
        for (int row = 0; row < kPixelGlyphHeight; ++row)
            for (int col = 0; col < kPixelGlyphWidth; ++col)
                if (g->rows[row][col] == '#')
                    Fill(cx + col, y + row, 1, 1, colour);
    }
}

void DialogCanvas::WrappedText(int x, int y, int width, int maxLines, const std::string& text, uint32_t colour)
{
    const size_t perLine = size_t(std::max(1, width / kCharWidth));
    size_t start = 0;
    for (int line = 0; line < maxLines && start < text.size(); ++line) {
        size_t end = std::min(text.size(), start + perLine);
        if (end < text.size()) {
            // The search includes end itself, so a word that just fits stays whole: at 5 per line
            // "hello world" breaks at 5. A word longer than the line is split at perLine.
            const size_t blank = text.rfind(' ', end);
            if (blank != std::string::npos && blank > start)
                end = blank;
        }
        Text(x, y + line * (kCharHeight + 3), text.substr(start, end - start), colour, width);
        start = end;
        while (start < text.size() && text[start] == ' ')
            ++start;
    }
}

} // namespace pl
