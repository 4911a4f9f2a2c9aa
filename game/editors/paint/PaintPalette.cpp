/*
 * Computes a table of shades once, in the constructor, and turns points on the palette into its
 * entries. Table and IndexAt share the layout column * kRows + row, so they have to change
 * together.
 */
#include "editors/paint/PaintPalette.h"

#include <cmath>

namespace {
struct Hue {
    float r, g, b;
    bool grey;
};
// Single-precision constants, as the colours are computed in floats.
constexpr Hue kHues[PaintPalette::kColumns] = {
    {1, 0, 0, false},
    {0, 1, 0, false},
    {0, 0, 1, false},
    {0, 1, 1, false},
    {1, 1, 0, false},
    {1, 0.5019608f, 0, false},
    {1, 0, 0.78431374f, false},
    {0.49803922f, 0.49803922f, 0.49803922f, true},
};
constexpr int kDarkRows = 4;
constexpr float kPaleStep = 0.2f, kGreyPaleStep = 0.33f;

// Cuts the fraction off: 0.5 gives 127.
uint32_t Channel(float c) { return uint32_t(int(c * 255.0f)) & 0xFFu; }

// Rows 0 to 3 darken the hue and later rows blend it towards white. Red runs from a quarter in row
// 0 (0xFF3F0000) to full in row 3; grey starts at black and reaches its own value in row 4.
uint32_t Shade(const Hue& hue, int row)
{
    float r, g, b;
    if (row < kDarkRows) {
        const float f = hue.grey ? float(row) / 4.0f : float(row + 1) / 4.0f;
        r = hue.r * f;
        g = hue.g * f;
        b = hue.b * f;
    } else {
        const float k = hue.grey ? float(row - 4) * kGreyPaleStep : float(row - 3) * kPaleStep;
        r = hue.r + k * (1.0f - hue.r);
        g = hue.g + k * (1.0f - hue.g);
        b = hue.b + k * (1.0f - hue.b);
    }
    return 0xFF000000u | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
}
} // namespace

PaintPalette::PaintPalette()
{
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            m_colours[size_t(column * kRows + row)] = Shade(kHues[column], row);
}

uint32_t PaintPalette::GetEntry(int index) const
{
    // A bad index reads entry 0 here, while SetCurrent ignores it, so a Pick outside the area
    // keeps the current colour.
    if (index < 0 || index >= kColours)
        index = 0;
    return m_colours[size_t(index)];
}

void PaintPalette::SetCurrent(int index)
{
    if (index >= 0 && index < kColours)
        m_current = index;
}

int PaintPalette::IndexAt(float x, float y)
{
    // Written as a negated test so that NaN also gives -1.
    if (!(x >= kAreaX && x < kAreaX + kAreaW && y >= kAreaY && y < kAreaY + kAreaH))
        return -1;
    // Cells are 10 wide and 8 high: an offset of (25, 17) is column 2, row 2.
    const int row = int((y - kAreaY) * 0.125f);
    const int column = int((x - kAreaX) * 0.1f);
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return -1;
    return row + kRows * column;
}

void PaintPalette::Pick(float x, float y) { SetCurrent(IndexAt(x, y)); }

PaintCanvas::BrushMask PaintPalette::MakeBrush(float radius)
{
    PaintCanvas::BrushMask mask{};
    for (int row = 0; row < PaintCanvas::kBrushSide; ++row)
        for (int column = 0; column < PaintCanvas::kBrushSide; ++column) {
            const float dx = float(column - PaintCanvas::kBrushCentre), dy = float(row - PaintCanvas::kBrushCentre);
            // The edge itself is left out: radius 1 marks only the centre, 1.5 its eight
            // neighbours too.
            if (std::sqrt(dx * dx + dy * dy) < radius)
                mask[size_t(row * PaintCanvas::kBrushSide + column)] = 1;
        }
    return mask;
}
