#pragma once
#include "voengine/objects/ai/VoAItaskEvent.h"

#include <cstdint>
#include <memory>

class NfMain;

// One queued task request of a computer pilot: the scheduler's private copy
// of the request and its start delay, linked into the scheduler's queue.
class VoAItask {
public:
    // Linked at the head of the list; takes the event; the delay in seconds
    // is kept in whole milliseconds.
    VoAItask(VoAItask** head, std::unique_ptr<VoAItaskEvent> event, float delaySeconds);
    virtual ~VoAItask();
    VoAItask(const VoAItask&) = delete;
    VoAItask& operator=(const VoAItask&) = delete;

    // Takes the task out of its list without deleting it.
    void Unlink();
    // Ages the task by elapsed ms; true when its life has run out. The
    // current task lives on its active time, a waiting one on its inactive
    // time; while the start delay lasts neither runs.
    bool Refresh(int64_t elapsedMs, bool isCurrent, NfMain* main);

    VoAItaskEvent* GetEvent() const { return m_event.get(); }
    uint32_t GetCode() const { return m_event->GetType(); }
    int64_t GetStartDelay() const { return m_startDelay; }
    void ClearStartDelay() { m_startDelay = 0; }
    VoAItask* GetNext() const { return m_next; }
    VoAItask* GetPrev() const { return m_prev; }
    bool IsLinked() const { return m_linked; }

private:
    VoAItask* m_next = nullptr;
    VoAItask* m_prev = nullptr;
    VoAItask** m_head;
    bool m_linked = true;
    int64_t m_startDelay;
    std::unique_ptr<VoAItaskEvent> m_event;
};
