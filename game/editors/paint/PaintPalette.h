#pragma once
#include <array>
#include <cstdint>

#include "editors/paint/PaintCanvas.h"

// The sticker editor's 64 colours: eight hues in columns (red, green, blue,
// cyan, yellow, orange, pink, grey), eight brightness steps in rows from
// dark to pale; index = column x 8 + row. Also the two brush masks.
class PaintPalette {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    static constexpr int kColours = kColumns * kRows;
    // The palette area on the screen and its cells.
    static constexpr float kAreaX = 508, kAreaY = 184, kAreaW = 80, kAreaH = 64;
    static constexpr float kCellW = 10, kCellH = 8;

    PaintPalette();

    uint32_t GetEntry(int index) const;
    int GetCurrent() const { return m_current; }
    // The current colour (an index below 0 reads entry 0).
    uint32_t GetColour() const { return GetEntry(m_current); }
    void SetCurrent(int index);
    // Picks the cell under a screen point of the palette area; a point
    // outside the area changes nothing.
    void Pick(float x, float y);
    // The index of the cell under a screen point; -1 outside the area.
    static int IndexAt(float x, float y);

    // Brushes of the radii below 2 (a 3 x 3 block, 9 texels) and below 4
    // (45 texels) around the centre.
    static PaintCanvas::BrushMask MakeBrush(float radius);
    static constexpr float kSmallBrushRadius = 2.0f;
    static constexpr float kLargeBrushRadius = 4.0f;

private:
    std::array<uint32_t, kColours> m_colours{};
    int m_current = 0;
};
