#pragma once
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <memory>

class GadImage;
class GtTextureGroup;

// The four ratings of an aircraft (speed, control, fuel, armour), each
// drawn as an icon and one to four blocks, on the information page and on
// the multiplayer aircraft page. Icons (and labels) are made at the first
// aircraft rated; later aircraft rebuild only the rows whose rating changed.
// The gadgets are children of the window given and go with it.
class GuiRatingRows {
public:
    static constexpr int kRows = 4;
    static constexpr int kMaxRating = 4;

    // Where a page puts its rows: row r's icon at (iconX, iconY + r * rowStep),
    // its label (language entry labelEntry + r; none when labelX < 0) beside
    // it, block j at (blockX + j * blockStep, blockY + r * rowStep).
    struct Layout {
        const char* const* icons;
        float iconX, iconY;
        float labelX;
        int labelEntry;
        float blockX, blockStep, blockY;
        float rowStep;
    };
    static const char* const kLargeIcons[kRows];
    static const char* const kSmallIcons[kRows];
    // The vehicle stat each row rates.
    static const VEHICLE_STAT kStats[kRows];

    GuiRatingRows(const Layout& layout, unsigned parentHandle);
    ~GuiRatingRows();
    GuiRatingRows(const GuiRatingRows&) = delete;
    GuiRatingRows& operator=(const GuiRatingRows&) = delete;

    // stat x 4 cut toward zero, held within 1 to 4 (not a number gives 1).
    static int Rating(float stat);
    // Rates the type and draws the rows that changed.
    void Show(VoVehicleType* type);

    int GetRating(int row) const { return m_ratings[row]; }
    GadImage* GetBlock(int row, int j) const { return m_blocks[row][j]; }
    // How many times a row's blocks were built (for the tests of "only
    // changed rows").
    int GetBuilds(int row) const { return m_builds[row]; }

private:
    Layout m_layout;
    unsigned m_parent;
    // The group the blocks take their pictures from.
    std::unique_ptr<GtTextureGroup> m_textures;
    int m_ratings[kRows] = {};
    int m_builds[kRows] = {};
    // Children of the parent window (it deletes them with itself); a new
    // rating deletes the old blocks first.
    GadImage* m_blocks[kRows][kMaxRating] = {};
};
