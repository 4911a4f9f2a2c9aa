/*
 * Shows the server settings as the console variables hold them and, on OK, writes them back
 * through the console. The constructor makes the window its own callback, so button events reach
 * WindowEvent, which tells the two buttons apart by handle. OK runs Apply and then closes the
 * window, while Cancel only closes it and the edits are lost. Apply is where the fields are read,
 * and it bounds the numbers again whatever the validators let through.
 */
#include "modes/dogfight/DogfightSetup.h"

#include "modes/dogfight/DogfightText.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kFieldX = 180.0f;
constexpr float kFieldWidth = 50.0f;
constexpr float kButtonWidth = 100.0f;

// The field's number; empty when it holds none.
bool FieldNumber(GadTextEdit* field, long* out)
{
    const char* text = field ? field->GetText() : nullptr;
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // Text after the digits is ignored, so "12abc" gives 12. On failure out is not written, and
    // the caller's starting value stands.
    if (end == text || errno == ERANGE)
        return false;
    *out = v;
    return true;
}

// A console variable that holds a whole number within the bounds.
bool VariableInRange(NfConsole* console, const char* name, int low, int high)
{
    const char* text = console ? console->GetStringVariable(name) : nullptr;
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Stricter than FieldNumber: the whole text must be the number, so "8x" is refused. An
    // overflowing value comes back as the limit of long and fails the bounds used here, so errno
    // is not needed.
    return end != text && *end == '\0' && v >= low && v <= high;
}

// A negative number becomes 0, which TimeLimitReached takes as no limit.
int ClampToInt(long v) { return int(std::clamp<long>(v, 0, 999999)); }

} // namespace

DogfightSetup::DogfightSetup() : VoWindow(VOWINDOWSTYLE_CAPTION, nullptr, 0)
{
    SetCallback(this);
    m_layoutName = "DogfightSetup";
    SetSize(EkCoord2d(kWidth, kHeight));
    NfMain* main = NfMain::Get();
    NfConsole* console = main ? main->GetConsole() : nullptr;
    SetCaption(DogfightGetText(main, kTextSetupCaption));
    const unsigned me = GetHandle();

    new GadText(DogfightGetText(main, kTextPlayerLimit), 10.0f, 10.0f, nullptr, me);
    m_players = new GadTextEdit(3, kFieldX, 10.0f, kFieldWidth, true, this, me);
    m_players->SetInputValidator(kMinPlayers, kMaxPlayers);
    // A stored value outside the bounds is replaced, not clamped: "12" shows as 4, not 8.
    if (VariableInRange(console, "maxplayers", kMinPlayers, kMaxPlayers))
        m_players->SetText(console->GetStringVariable("maxplayers"));
    else
        m_players->SetText("4");

    new GadText(DogfightGetText(main, kTextTimeLimit), 10.0f, 40.0f, nullptr, me);
    m_time = new GadTextEdit(4, kFieldX, 40.0f, kFieldWidth, true, this, me);
    m_time->SetInputValidator("[0-9]");
    const char* time = console ? console->GetStringVariable("dogfight_timelimit") : nullptr;
    m_time->SetText(time ? time : "0");

    new GadText(DogfightGetText(main, kTextFragLimit), 10.0f, 70.0f, nullptr, me);
    m_frags = new GadTextEdit(4, kFieldX, 70.0f, kFieldWidth, true, this, me);
    m_frags->SetInputValidator("[0-9]");
    const char* frags = console ? console->GetStringVariable("dogfight_fraglimit") : nullptr;
    m_frags->SetText(frags ? frags : "0");

    m_ok = new GadTextButton(245.0f, 125.0f, DogfightGetText(main, kTextOk), nullptr, me, this);
    m_ok->RestrictWidth(kButtonWidth);
    m_cancel = new GadTextButton(245.0f, 145.0f, DogfightGetText(main, kTextCancel), nullptr, me, this);
    m_cancel->RestrictWidth(kButtonWidth);

    char version[64];
    // The literal is split after the colour byte because a hex escape takes every hex digit that
    // follows, and the 2 would become part of it. The version pads its second number, so 1 and 1
    // show as v1.01.
    std::snprintf(version, sizeof version, "\xA4" "2Zovuravu module (v%d.%02d)", kVersionMajor, kVersionMinor);
    new GadText(version, 12.0f, 170.0f, nullptr, me);

    SetActiveChild(m_players);
    if (main)
        main->ForceActiveWindow(this, true);
}

void DogfightSetup::Apply()
{
    // These values stand for fields that hold no number: no time limit, a frag limit of 0, and one
    // player.
    long frags = 0, time = 0, players = kMinPlayers;
    FieldNumber(m_frags, &frags);
    FieldNumber(m_time, &time);
    FieldNumber(m_players, &players);
    // One range for the field and for what is written.
    players = std::clamp<long>(players, kMinPlayers, kMaxPlayers);
    NfMain* main = NfMain::Get();
    if (NfConsole* console = main ? main->GetConsole() : nullptr) {
        console->Execute("sets maxplayers %d", int(players));
        console->Execute("sets dogfight_timelimit %d", ClampToInt(time));
        console->Execute("sets dogfight_fraglimit %d", ClampToInt(frags));
        // The window has no field for team play, so OK sets it to false each time.
        console->Execute("sets dogfight_teamplay %s", "false");
    }
}

bool DogfightSetup::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != VOWINDOWEVENT_OFF)
        return true;
    if (m_ok && event->handle == m_ok->GetHandle()) {
        // Must run before Destroy, as it reads the text from this window's fields.
        Apply();
        Destroy();
    } else if (m_cancel && event->handle == m_cancel->GetHandle()) {
        Destroy();
    }
    return true;
}
