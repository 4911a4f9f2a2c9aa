#include "platform/sys/QuitSignal.h"

#include <atomic>
#include <csignal>

namespace pl {
namespace {

// The signal that asked to quit (0: none). A lock-free atomic is all a
// handler may touch, and it is read from the main loop's thread while the
// signal may arrive on any other.
std::atomic<int> g_quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler needs a lock-free flag");

void OnQuitSignal(int sig)
{
    if (g_quitSignal.load(std::memory_order_relaxed) != 0) {
        // Asked again while shutting down: the signal's own action. It is
        // blocked until this handler returns, and then ends the process.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_quitSignal.store(sig, std::memory_order_relaxed);
}

} // namespace

bool CatchQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    // One of the two at a time; system calls go on where they were (the
    // loop polls the flag, nothing waits on an interruption).
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

bool QuitSignalled() { return g_quitSignal.load(std::memory_order_relaxed) != 0; }

} // namespace pl
