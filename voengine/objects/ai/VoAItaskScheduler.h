#pragma once
#include "voengine/objects/ai/VoAItask.h"

#include <cstdint>

class NfEvent;
class VoAI;

// The task queue of one computer pilot. Requests (attack an actor, go to a
// position, follow the route) come from mission scripts through the vehicle
// and from the pilot itself; each update ages them, drops the expired ones
// and selects the one of highest priority (the older on a tie).
//
// The queue is a doubly linked list, newest first. A request the same as a
// queued one (same actor, same place in the same room, or the route) merges
// into it instead of queueing twice.
class VoAItaskScheduler {
public:
    // More tasks than this are refused: scripts that enqueue in a loop with
    // long lives would otherwise grow the queue for the whole mission.
    static constexpr int kMaxTasks = 64;

    // What an update decided.
    struct Selection {
        bool changed;     // another task (or none) is current now
        VoAItask* task;   // the current task; null when none is left
    };

    explicit VoAItaskScheduler(VoAI* owner);
    ~VoAItaskScheduler();
    VoAItaskScheduler(const VoAItaskScheduler&) = delete;
    VoAItaskScheduler& operator=(const VoAItaskScheduler&) = delete;

    // Queues a private copy of a task request or merges it into the queued
    // one it repeats; the caller keeps the request. Anything but an exact,
    // finite task record is refused with one line.
    void EnqueueTask(const NfEvent* request);
    Selection Refresh(int64_t elapsedMs);
    // The current task is over: both its times become 0.
    void TaskCompleted();
    // Every queued task expires at the next update.
    void Clear();

    VoAItask* GetCurrent() const { return m_current; }
    VoAItask* GetFirst() const { return m_first; }
    int GetCount() const;

private:
    VoAItask* FindMatch(const VoAItaskEvent& copy) const;
    // Whether the task is one of the queue's (the current task always is).
    bool Holds(const VoAItask* task) const;

    VoAItask* m_current = nullptr;
    VoAI* m_owner;
    VoAItask* m_first = nullptr;
    bool m_fullReported = false;
};
