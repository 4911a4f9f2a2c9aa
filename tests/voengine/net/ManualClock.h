/*
 * A transport clock driven by hand: Wait blocks on the caller's NetWake until it is raised or
 * Advance has moved the time to the deadline.
 */
#pragma once
#include "voengine/net/NetClock.h"

#include <atomic>
#include <mutex>
#include <set>

// A transport clock that stands still until the test moves it; moving it
// wakes every transport thread that waits on it.
class ManualClock : public NetClock {
public:
    explicit ManualClock(int64_t start = 0) : m_now(start) {}

    int64_t Now() override { return m_now; }

    bool Wait(NetWake& wake, int64_t until) override
    {
        {
            // Registered before the time is tested, so an Advance in between is either seen or
            // notified.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_waiters.insert(&wake);
        }
        bool raised;
        {
            std::unique_lock<std::mutex> lock(wake.mutex);
            wake.changed.wait(lock, [&] { return wake.raised || m_now >= until; });
            raised = wake.raised;
            wake.raised = false;
        }
        // Taken only after wake.mutex is released: Advance locks in the opposite order, m_mutex
        // first, and the two could deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiters.erase(&wake);
        return raised;
    }

    void Advance(int64_t ms)
    {
        m_now += ms;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (NetWake* wake : m_waiters) {
            // Keeps the notice from falling between a waiter's test and its sleep.
            std::lock_guard<std::mutex> waiting(wake->mutex);
            wake->changed.notify_all();
        }
    }

private:
    std::atomic<int64_t> m_now;
    std::mutex m_mutex;
    std::set<NetWake*> m_waiters;
};
