// The in-game menu: its entries by game kind, and Escape, whose first press
// and release after opening do not close it.
#include "app/ingame/ImStandard.h"

#include "platform/input/KeyCodes.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadText.h"

#include <gtest/gtest.h>

namespace {

InputEvent Key(uint32_t kind, int code)
{
    InputEvent e;
    e.kind = kind;
    e.code = code;
    return e;
}

TEST(ImStandard, TheSecondFullEscapeClosesTheMenu)
{
    NfMain main{VoAssembly::MakeLayers()};
    auto* menu = new ImStandard(&main, 0);
    // Without a mission there is nothing to restart.
    EXPECT_EQ(menu->GetEntry(ImStandard::kRestart), nullptr);
    ASSERT_NE(menu->GetEntry(ImStandard::kContinue), nullptr);
    EXPECT_STREQ(menu->GetEntry(ImStandard::kContinue)->GetText(), main.GetZone().GetText(528));
    // The release of the Escape that opened it, then the next press.
    for (uint32_t kind : {uint32_t(INPUT_KEY_UP), uint32_t(INPUT_KEY_DOWN)}) {
        InputEvent e = Key(kind, pl::key::Escape);
        EXPECT_FALSE(menu->PreprocessInput(&e));
        EXPECT_TRUE(menu->IsAlive());
    }
    InputEvent repeat = Key(INPUT_KEY_REPEAT, pl::key::Escape);
    menu->PreprocessInput(&repeat);
    EXPECT_EQ(menu->GetEscapeCount(), 2) << "a held key's repeats do not count";
    InputEvent release = Key(INPUT_KEY_UP, pl::key::Escape);
    EXPECT_FALSE(menu->PreprocessInput(&release));
    EXPECT_FALSE(menu->IsAlive());
    main.CloseAllWindows();
}

} // namespace
