/*
 * Turns four vehicle stats into ratings from 1 to 4 and draws each as a row of blocks. Show
 * compares each new rating with the one kept for its row and rebuilds the blocks only on a
 * difference. A kept rating of 0 marks a row not drawn yet, which also gets its icon and label.
 */
#include "voengine/gui/screens/GuiRatingRows.h"

#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/screens/GuiScreenText.h"

#include <cmath>
#include <cstdio>

const char* const GuiRatingRows::kLargeIcons[kRows] = {"speed", "control", "fuel", "armor"};
const char* const GuiRatingRows::kSmallIcons[kRows] = {"speed_16", "control_16", "fuel_16", "armor_16"};
// Goes by row, in step with the icon tables: row 2, "fuel", reads stat 4 and row 3, "armor", stat
// 3.
const VEHICLE_STAT GuiRatingRows::kStats[kRows] = {0, 1, 4, 3};

namespace {
const char kModelInfo[] = "graphics\\frontend\\modelinfo";
} // namespace

GuiRatingRows::GuiRatingRows(const Layout& layout, unsigned parentHandle) : m_layout(layout), m_parent(parentHandle)
{
    NfMain* main = NfMain::Get();
    if (main && main->GetTextureBank()) {
        m_textures = std::make_unique<GtTextureGroup>(main->GetTextureBank());
        m_textures->AddSearchPath("%s", kModelInfo);
    }
}

GuiRatingRows::~GuiRatingRows() = default;

int GuiRatingRows::Rating(float stat)
{
    // Held before the conversion: a stat out of all proportion (or not a
    // number) must not reach the integer cut.
    if (!(stat > 0.0f))
        return 1;
    // 0.6 gives 2.4, cut to 2; 0.2 gives 0.8, cut to 0 and raised to 1 below; 5.0 is held at 2.0
    // and gives 8, lowered to 4.
    const float scaled = std::trunc(std::fmin(stat, 2.0f) * 4.0f);
    const int rating = int(scaled);
    return rating < 1 ? 1 : (rating > kMaxRating ? kMaxRating : rating);
}

void GuiRatingRows::Show(VoVehicleType* type)
{
    if (!type)
        return;
    for (int r = 0; r < kRows; ++r) {
        const int previous = m_ratings[r];
        const int rating = Rating(type->GetVehicleStat(kStats[r]));
        m_ratings[r] = rating;
        const float rowY = m_layout.rowStep * float(r);
        // Rating never returns 0, so this holds only the first time a row is shown and the icon is
        // not made twice.
        if (previous == 0) {
            new GadImage("Graphics\\frontend\\ModelInfo", m_layout.icons[r], m_layout.iconX, m_layout.iconY + rowY,
                         nullptr, m_parent, false, false);
            if (m_layout.labelX >= 0.0f)
                new GadText(GuiScreenText::Get(m_layout.labelEntry + r), m_layout.labelX, m_layout.iconY + rowY,
                            nullptr, m_parent);
        }
        if (rating == previous)
            continue;
        // Every slot is cleared, not just those refilled: from 4 to 2, slots 2 and 3 stay null.
        for (GadImage*& block : m_blocks[r]) {
            delete block;
            block = nullptr;
        }
        // Rating's upper limit keeps j inside the row's kMaxRating slots.
        for (int j = 0; j < rating; ++j) {
            char name[32];
            std::snprintf(name, sizeof name, "statsblock%d", j + 1);
            m_blocks[r][j] = new GadImage(m_textures.get(), name, m_layout.blockX + m_layout.blockStep * float(j),
                                          m_layout.blockY + rowY, nullptr, m_parent, false, false);
        }
        ++m_builds[r];
    }
}
