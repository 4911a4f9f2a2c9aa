#pragma once

// A clean quit on SIGINT (Ctrl-C in a terminal) and SIGTERM (a kill): the
// signal only asks the program's main loop to end, which then shuts down
// as when its window is closed. A second such signal while the first is
// still being answered ends the process at once, as the signal would have
// without this.
namespace pl {

// Installs the handler for both signals; false when the system refused it.
bool CatchQuitSignals();
// A quit signal has come since CatchQuitSignals; safe to poll from any
// thread.
bool QuitSignalled();

} // namespace pl
