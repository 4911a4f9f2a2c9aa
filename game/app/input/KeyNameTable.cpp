/*
 * Maps scan codes to key names and back through one constant table, searched from the top. NameOf
 * and CodeOf both take a row's text from Shown, so a lookup by name compares with the same text
 * that a lookup by code gives for that language table. kRows must grow with the table: a row too
 * many does not compile, and one too few leaves a null name at the end.
 */
#include "app/input/KeyNameTable.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/console/VoConsole.h"

#include <cassert>

namespace {

// Keys 40 and 41 (the key right of ":" and the key left of "1") are named by
// the signs they type: the acute accent and the section sign, bytes 0xB4
// and 0xA7 of Latin-1.
const KeyNameTable::Row kKeys[KeyNameTable::kRows] = {
    {1, "Escape", 544},    {2, "1", 0},           {3, "2", 0},           {4, "3", 0},
    {5, "4", 0},           {6, "5", 0},           {7, "6", 0},           {8, "7", 0},
    {9, "8", 0},           {10, "9", 0},          {11, "0", 0},          {12, "-", 0},
    {13, "=", 0},          {14, "Backspace", 545}, {15, "Tab", 546},     {16, "q", 0},
    {17, "w", 0},          {18, "e", 0},          {19, "r", 0},          {20, "t", 0},
    {21, "y", 0},          {22, "u", 0},          {23, "i", 0},          {24, "o", 0},
    {25, "p", 0},          {26, "[", 0},          {27, "]", 0},          {28, "Return", 547},
    {29, "LCtrl", 548},    {30, "a", 0},          {31, "s", 0},          {32, "d", 0},
    {33, "f", 0},          {34, "g", 0},          {35, "h", 0},          {36, "j", 0},
    {37, "k", 0},          {38, "l", 0},          {39, ":", 0},          {40, "\xB4", 0},
    {41, "\xA7", 0},       {42, "LShift", 550},   {43, "\\", 0},         {44, "z", 0},
    {45, "x", 0},          {46, "c", 0},          {47, "v", 0},          {48, "b", 0},
    {49, "n", 0},          {50, "m", 0},          {51, ",", 0},          {52, ".", 0},
    {53, "/", 0},          {54, "RShift", 551},   {55, "KP*", 598},      {56, "LAlt", 555},
    {57, "Space", 557},    {58, "Caps", 0},       {59, "F1", 569},       {60, "F2", 570},
    {61, "F3", 571},       {62, "F4", 572},       {63, "F5", 573},       {64, "F6", 574},
    {65, "F7", 575},       {66, "F8", 576},       {67, "F9", 577},       {68, "F10", 578},
    {69, "NumLock", 554},  {70, "Scroll Lock", 553}, {71, "KP7", 591},   {72, "KP8", 592},
    {73, "KP9", 593},      {74, "KP-", 595},      {75, "KP4", 588},      {76, "KP5", 589},
    {77, "KP6", 590},      {78, "KP+", 596},      {79, "KP1", 585},      {80, "KP2", 586},
    {81, "KP3", 587},      {82, "KP0", 584},      {83, "KP,", 594},      {87, "F11", 579},
    {88, "F12", 580},      {100, "F13", 581},     {101, "F14", 582},     {102, "F15", 583},
    {156, "Enter", 552},   {157, "RCtrl", 549},   {181, "KP/", 597},     {183, "SysReq", 558},
    {184, "RAlt", 556},    {199, "Home", 559},    {200, "Up", 560},      {201, "PgUp", 565},
    {203, "Left", 561},    {205, "Right", 562},   {207, "End", 564},     {208, "Down", 563},
    {209, "PgDn", 566},    {210, "Insert", 567},  {211, "Delete", 568},  {219, "LWin", 0},
    {220, "RWin", 0},      {221, "App", 0},
};

// A language table replaces the name only where the row has an entry: code 1 takes entry 544,
// while code 30 stays "a".
const char* Shown(const KeyNameTable::Row& row, NfZone* translated)
{
    return translated && row.text != 0 ? translated->GetText(row.text) : row.name;
}

} // namespace

// row is a position, not a scan code. Position 82 holds code 83 and position 83 holds code 87, so
// the two cannot be converted by arithmetic.
const KeyNameTable::Row& KeyNameTable::RowAt(int row)
{
    assert(row >= 0 && row < kRows);
    return kKeys[row];
}

// The code is compared as an int, so 257 finds no row instead of wrapping round to 1.
int KeyNameTable::RowOf(int code)
{
    for (int i = 0; i < kRows; ++i)
        if (kKeys[i].code == code)
            return i;
    return -1;
}

const char* KeyNameTable::NameOf(int code, NfZone* translated)
{
    const int row = RowOf(code);
    // Codes without a row give null, which callers must check before using the name as a string.
    return row < 0 ? nullptr : Shown(kKeys[row], translated);
}

// 0 can mean "no match" because no row has scan code 0. Where two rows show the same text, the
// earlier one wins. Without a language table "kp7" gives 71.
int KeyNameTable::CodeOf(const char* name, NfZone* translated)
{
    if (!name)
        return 0;
    for (const Row& row : kKeys)
        if (pl::EqualNoCase(Shown(row, translated), name))
            return row.code;
    return 0;
}
