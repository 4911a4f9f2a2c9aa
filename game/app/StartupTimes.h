#pragma once
#include <cstdint>
#include <functional>

// How long the player waits: from the command that started the program to
// the main menu shown, and from starting a mission to the mission's first
// frame drawn. Each figure is written once it is known (the mission's each
// time one starts) through the given writer.
class StartupTimes {
public:
    using Writer = std::function<void(const char* line)>;
    // seconds: a clock in seconds that need not start at 0; processor: the
    // processor time the process has used, in seconds (on a busy machine
    // the clock counts the waits for a processor too); processAge: the
    // seconds since the command ran (negative when unknown).
    StartupTimes(std::function<double()> seconds, std::function<double()> processor, double processAge,
                 Writer write);

    // Before the frame's input and update: a mission started by them
    // counts from here.
    void FrameBegins();
    // After the frame was drawn, with what it showed.
    void FrameDrawn(bool mainMenuShown, bool missionRunning);

private:
    std::function<double()> m_seconds;
    std::function<double()> m_processor;
    Writer m_write;
    // The clock's reading when the command ran.
    double m_commandAt = 0.0;
    bool m_commandKnown = false;
    bool m_menuTold = false;
    // A mission is counted from the frame before the one it first shows
    // in; one running from the start counts from the program's start.
    double m_frameAt = 0.0;
    double m_frameProcessor = 0.0;
    bool m_missionBefore = false;
};
