/*
 * Moves key bindings and two settings between the engine and a set of editable rows. Fill rebuilds
 * the rows from the binding tables, CaptureKey and BindKey change the rows alone, and Apply writes
 * them back, so an edit has no effect on the game until then. A key is one int: 0 is an empty
 * slot, a positive value is a scan code and a negative one a joystick button. BindKey goes through
 * Remove first, which keeps a key from sitting in two slots at once.
 */
#include "app/options/ControlsPageModel.h"

#include "app/input/KeyNameTable.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/NfBindings.h"
#include "voengine/core/root/VoRoot.h"

#include <cassert>
#include <cmath>

namespace {

// The command is matched, ignoring case, against the text in the binding tables, so it must be
// spelled as the console expects it. A row's place here is its RowAt index. An entry too few would
// leave a row with a null command.
const ControlsPageModel::Row kRowTable[ControlsPageModel::kRows] = {
    {"msgwin", 543, 0},           {"pause_toggle", 495, 0},    {"status", 494, 0},
    {"+camera_rear", 493, 0},     {"togglecamera", 492, 0},    {"+primattack", 508, 1},
    {"+secattack", 507, 1},       {"use next", 506, 1},        {"use cannon", 505, 1},
    {"use rocket", 504, 1},       {"use bomb", 503, 1},        {"use teslacoil", 502, 1},
    {"use particlebeam", 501, 1}, {"use missile", 499, 1},     {"use paramine", 498, 1},
    {"use abomb", 497, 1},        {"+thrustinc", 515, 2},      {"+thrustdec", 514, 2},
    {"+bankright", 513, 2},       {"+bankleft", 512, 2},       {"+pitchdown", 511, 2},
    {"+pitchup", 510, 2},
};

const int kGroupLabels[ControlsPageModel::kGroups] = {491, 496, 509};

// Button b is stored as ~b, which is negative even for button 0: buttons 0 and 31 become -1 and
// -32, clear of the empty slot's 0.
bool IsButton(int key) { return key < 0; }
int ButtonOf(int key) { return ~key; }

} // namespace

// Each model edits its own copy of the rows; the command pointers still lead to the table's
// literals.
ControlsPageModel::ControlsPageModel() : m_rows(kRowTable, kRowTable + kRows) {}

int ControlsPageModel::GroupLabel(int group)
{
    assert(group >= 0 && group < kGroups);
    return kGroupLabels[group];
}

void ControlsPageModel::Remove(int key)
{
    // A second key moves up when the first goes, so a row with a second key also has a first.
    for (Row& r : m_rows) {
        if (r.first == key) {
            r.first = r.second;
            r.second = 0;
        } else if (r.second == key) {
            r.second = 0;
        }
    }
}

void ControlsPageModel::BindKey(int row, int key)
{
    assert(key != 0);
    // Must come before the shift below. A row holding 30 and 48 that is given 48 drops it, then
    // ends with 48 first and 30 second; without this step 48 would remain in its old row as well.
    Remove(key);
    Row& r = RowAt(row);
    if (r.first)
        r.second = r.first;
    r.first = key;
    r.capturing = false;
}

bool ControlsPageModel::CaptureKey(int row, int code, bool button)
{
    if (!RowAt(row).capturing)
        return false;
    // A refused key leaves the row capturing, so the next press gets its chance.
    if (button ? (code < 0 || code > 31) : !KeyNameTable::NameOf(code))
        return false;
    BindKey(row, button ? ~code : code);
    return true;
}

void ControlsPageModel::Fill(const NfMain& main)
{
    const NfBindings* bindings = main.GetBindings();
    for (int i = 0; i < kRows; ++i) {
        Row& r = RowAt(i);
        r.first = r.second = 0;
        r.capturing = false;
        if (!bindings)
            continue;
        // Going through BindKey makes later finds push out earlier ones: codes 30, 48 and 46, met
        // in that order, leave 46 first and 48 second. Buttons come last and so take precedence
        // over keys.
        for (int k = 0; k < KeyNameTable::kRows; ++k) {
            const int code = KeyNameTable::CodeAt(k);
            const char* text = bindings->Get(NFBINDINGS::Keys, code);
            if (text && pl::EqualNoCase(text, r.command))
                BindKey(i, code);
        }
        for (int b = 0; b < bindings->Size(NFBINDINGS::JoystickButtons); ++b) {
            const char* text = bindings->Get(NFBINDINGS::JoystickButtons, b);
            if (text && pl::EqualNoCase(text, r.command))
                BindKey(i, ~b);
        }
    }
}

void ControlsPageModel::LoadSettings(NfConsole& console)
{
    // Maps 20 to 320 onto 0 to 1: a variable of 170 gives 150 / 300 = 0.5, and Apply turns 0.5
    // back into 170. Values outside that range stop at the bar's ends.
    sensitivity = float(console.GetValueVariable("mouse_sensitivity") - 20) * 0.0033333334f;
    sensitivity = sensitivity < 0.0f ? 0.0f : sensitivity > 1.0f ? 1.0f : sensitivity;
    joystick = console.GetBooleanVariable("option_joystick");
}

void ControlsPageModel::Apply(NfMain& main)
{
    auto listed = [this](const char* text) {
        for (const Row& r : m_rows)
            if (text && pl::EqualNoCase(text, r.command))
                return true;
        return false;
    };
    if (NfBindings* bindings = main.GetBindings()) {
        // Clearing has to finish before any row is written, or it would wipe the new bindings,
        // which carry the same commands.
        for (const NFBINDINGS table : {NFBINDINGS::Keys, NFBINDINGS::JoystickButtons})
            for (int i = 0; i < bindings->Size(table); ++i)
                if (listed(bindings->Get(table, i)))
                    bindings->Set(table, i, nullptr);
        for (const Row& r : m_rows)
            for (int key : {r.first, r.second}) {
                if (key == 0)
                    continue;
                if (IsButton(key))
                    bindings->Set(NFBINDINGS::JoystickButtons, ButtonOf(key), r.command);
                else if (KeyNameTable::NameOf(key))
                    bindings->Set(NFBINDINGS::Keys, key, r.command);
            }
    }
    // The settings are written even when there are no binding tables.
    NfConsole* console = main.GetConsole();
    console->Execute("sets mouse_sensitivity %d", int(sensitivity * 300.0f + 20.0f));
    console->Execute("sets option_joystick %s", joystick ? "true" : "false");
}

std::string ControlsPageModel::KeyText(int key, NfZone* zone)
{
    if (key == 0)
        return std::string();
    // A key of -4 shows the number 3.
    if (IsButton(key))
        return std::string(NfZone::GetText(zone, 599)) + std::to_string(ButtonOf(key));
    const char* name = KeyNameTable::NameOf(key, zone);
    return name ? name : std::string();
}
