/*
 * Measures two waits with the clocks passed in and writes each as a line of text. FrameBegins has
 * to come before the frame's work and FrameDrawn after it, because the mission figure is the
 * difference between the two readings.
 */
#include "app/StartupTimes.h"

#include <cstdio>
#include <utility>

StartupTimes::StartupTimes(std::function<double()> seconds, std::function<double()> processor, double processAge,
                           Writer write)
    : m_seconds(std::move(seconds)), m_processor(std::move(processor)), m_write(std::move(write))
{
    const double now = m_seconds();
    m_commandKnown = processAge >= 0.0;
    // A clock at 100.0 with a process age of 2.5 puts the command at 97.5. With an unknown age the
    // count starts here, and the menu line says so.
    m_commandAt = now - (m_commandKnown ? processAge : 0.0);
    m_frameAt = m_commandAt;
}

void StartupTimes::FrameBegins()
{
    m_frameAt = m_seconds();
    m_frameProcessor = m_processor();
}

void StartupTimes::FrameDrawn(bool mainMenuShown, bool missionRunning)
{
    const double now = m_seconds();
    const double processor = m_processor();
    char line[160];
    if (mainMenuShown && !m_menuTold) {
        m_menuTold = true;
        std::snprintf(line, sizeof line, "start-up: command to main menu %.3f s (processor %.3f s)%s\n",
                      now - m_commandAt, processor, m_commandKnown ? "" : " (from the program's own start)");
        m_write(line);
    }
    // Only the change from no mission to a running one is reported, so a later mission is timed
    // again once a frame without one was drawn.
    if (missionRunning && !m_missionBefore) {
        std::snprintf(line, sizeof line, "start-up: start mission to first frame %.3f s (processor %.3f s)\n",
                      now - m_frameAt, processor - m_frameProcessor);
        m_write(line);
    }
    m_missionBefore = missionRunning;
}
