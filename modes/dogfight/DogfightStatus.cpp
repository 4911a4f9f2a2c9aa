/*
 * Lists the players of the running server, one row each, in a window that takes the input. The
 * rows are filled once in the constructor, so Show makes a new window each time to bring the
 * scores up to date. s_kept is the window Show made last, and the destructor clears it, so it does
 * not dangle when the window closes itself on a key release. Without a server the list stays
 * empty.
 */
#include "modes/dogfight/DogfightStatus.h"

#include "modes/dogfight/DogfightStatusEntry.h"
#include "modes/dogfight/DogfightText.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/gui/VoGui.h"

DogfightStatus* DogfightStatus::s_kept = nullptr;

DogfightStatus::DogfightStatus() : VoWindow(VOWINDOWSTYLE_CAPTION, nullptr, 0)
{
    m_layoutName = "DogfightStatus";
    SetSize(EkCoord2d(kWidth, kHeight));
    NfMain* main = NfMain::Get();
    SetCaption(DogfightGetText(main, kTextScoreCaption));
    const unsigned me = GetHandle();
    new GadText(DogfightGetText(main, kTextScoreName), 12.0f, 10.0f, nullptr, me);
    new GadText(DogfightGetText(main, kTextScoreFragsDeaths), 132.0f, 10.0f, nullptr, me);
    const float listWidth = kWidth - 45.0f;
    m_list = new GadListbox(10.0f, 20.0f, listWidth, kHeight - 40.0f, nullptr, me, VOWINDOWSTYLE_PANEL);
    m_list->SetSortedAttach();
    auto* bar = new GadVertiDragbar(0.0f, 0.0f, kHeight - 40.0f, m_list->GetHandle(), m_list);
    m_list->SetVertiScrollbar(bar);
    m_list->SetDynamicScale(false);
    if (NfServer* server = main ? main->GetServer() : nullptr)
        for (NfPlayer* p = server->GetNextPlayer(nullptr); p; p = server->GetNextPlayer(p)) {
            // A network game counts a player's deaths as player deaths,
            // whoever the killer was; single play as deaths.
            const int deaths = p->stats.playerDeaths + p->stats.deaths;
            new DogfightStatusEntry(m_list, p->GetName(), p->stats.frags, deaths, listWidth);
        }
    if (main)
        main->ForceActiveWindow(this, true);
    SetActiveChild(m_list);
    m_list->Select(nullptr, true);
}

DogfightStatus::~DogfightStatus()
{
    // Should an older window be deleted after Show has stored a newer one, the test keeps it from
    // clearing the newer pointer.
    if (s_kept == this)
        s_kept = nullptr;
}

bool DogfightStatus::PreprocessInput(InputEvent* event)
{
    if (event && (event->code == kKeyEscape || event->code == kKeyEnter)) {
        if (event->kind == INPUT_KEY_DOWN) {
            m_keyPressed = true;
            return false;
        }
        if (event->kind == INPUT_KEY_UP) {
            // A key already down when the window opened has no press recorded here, so its release
            // is swallowed without closing anything. Nothing touches the members after Destroy.
            if (m_keyPressed)
                Destroy();
            return false;
        }
    }
    return VoWindow::PreprocessInput(event);
}

VoWindow* DogfightStatus::Show()
{
    if (!NfMain::Get())
        return nullptr;
    // Has to come before the assignment, which would otherwise overwrite the only pointer to the
    // old window.
    CloseKept();
    s_kept = new DogfightStatus;
    return s_kept;
}

void DogfightStatus::CloseKept()
{
    DogfightStatus* kept = s_kept;
    // Cleared before the window closes, so code that runs during the closing finds no kept window;
    // the local copy is enough to finish the job.
    s_kept = nullptr;
    NfMain* main = NfMain::Get();
    // The framework deletes a window it still lists, and forgets it as its
    // active window; one it no longer lists is gone already.
    if (kept && main && main->GetWindow(kept->GetHandle()) == kept)
        main->CloseWindow(kept->GetHandle());
}
