/*
 * Translates between console variables and control positions from 0 to 1, driven by one table.
 * Load and Apply walk the table in the same order, so an index means the same control in the
 * table, in the value array and on the page.
 */
#include "app/options/GameOptionsPageModel.h"

#include "voengine/core/console/VoConsole.h"

#include <cassert>

namespace {

// The last four numbers matter to drag bars only. For detail_effects, 100 loads as (100 - 1) x
// 0.01010101, about 1, and position 0 applies as 1, so the variable runs from 1 to 100.
const GameOptionsPageModel::Control kControlTable[GameOptionsPageModel::kControls] = {
    {GameOptionsPageModel::kCheck, "option_lightmaps", 519, 0.0f, 0, 0.0f, 0.0f},
    {GameOptionsPageModel::kCheck, "option_actorshadows", 520, 0.0f, 0, 0.0f, 0.0f},
    {GameOptionsPageModel::kCheck, "option_vaportrail", 521, 0.0f, 0, 0.0f, 0.0f},
    {GameOptionsPageModel::kDrag, "detail_effects", 522, 0.01010101f, 1, 99.0f, 1.0f},
    {GameOptionsPageModel::kDrag, "view_distance", 523, 0.004f, 0, 250.0f, 0.0f},
    {GameOptionsPageModel::kDrag, "screen_gamma", 524, 0.01f, 0, 100.0f, 0.0f},
    {GameOptionsPageModel::kCheck, "screen_sync", 525, 0.0f, 0, 0.0f, 0.0f},
};

} // namespace

const GameOptionsPageModel::Control& GameOptionsPageModel::ControlAt(int index)
{
    assert(index >= 0 && index < kControls);
    return kControlTable[index];
}

int GameOptionsPageModel::VariableValue(const Control& control, float position)
{
    // The cast drops the fraction: for detail_effects, position 0.5 gives 50.5 and so 50.
    const float p = position < 0.0f ? 0.0f : position > 1.0f ? 1.0f : position;
    return int(p * control.range + control.base);
}

void GameOptionsPageModel::Load(NfConsole& console)
{
    for (int i = 0; i < kControls; ++i) {
        const Control& c = kControlTable[i];
        if (c.kind == kCheck) {
            value[i] = console.GetBooleanVariable(c.variable) ? 1.0f : 0.0f;
        } else {
            // The offset comes off before scaling: a view_distance of 125 gives 0.5. A variable
            // outside the bar's range is clamped, and Apply then writes the clamped value.
            const float v = float(console.GetValueVariable(c.variable) - c.offset) * c.scale;
            value[i] = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
        }
    }
}

void GameOptionsPageModel::Apply(NfConsole& console) const
{
    for (int i = 0; i < kControls; ++i) {
        const Control& c = kControlTable[i];
        if (c.kind == kCheck)
            console.Execute("sets %s %s", c.variable, value[i] != 0.0f ? "true" : "false");
        else
            console.Execute("sets %s %d", c.variable, VariableValue(c, value[i]));
    }
}
