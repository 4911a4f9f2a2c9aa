#pragma once
#include <condition_variable>
#include <mutex>

// A flag one thread raises to end another's NetClock::Wait early: new
// messages for a waiting Connect, or the stop request for a sending thread.
// A raise before the wait begins is kept until that wait takes it.
class NetWake {
public:
    void Raise()
    {
        std::lock_guard<std::mutex> lock(mutex);
        raised = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool raised = false; // guarded by mutex
};
