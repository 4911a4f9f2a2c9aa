// The clock step of the frame: game and real time to the framework, the
// splash time-outs, the screen step.
#include "app/GameApplication.h"

#include "app/GameMain.h"
#include "app/PerformanceCounter.h"

#include "voengine/core/root/VoRoot.h"

void GameApplication::AdvanceTime()
{
    if (!m_active && !InNetworkGame())
        return;
    // A game of one player that lost the focus became a network game
    // since: its time runs again.
    if (!m_active && m_frozenByFocus) {
        m_frozenByFocus = false;
        Execute("time_scale %f", double(m_savedScale));
    }
    const int64_t now = Now();
    const GameClock::Times t = m_clock.Step(now);
    m_main->SetTime(t.game);
    m_main->SetRealTime(t.real);
    if (m_clock.IsFixed())
        return;
    if (m_splashStart == 0) {
        m_splashStart = now;
    } else {
        const int64_t elapsed = (now - m_splashStart) / m_clock.GetFrequency() * 1000;
        if (m_splashShown && elapsed >= 90000) {
            SplashExit();
            m_splashShown = false;
        } else if (m_quitSplash && elapsed >= 90000) {
            m_quitPosted = true;
        }
    }
    StepScreens(now);
}
