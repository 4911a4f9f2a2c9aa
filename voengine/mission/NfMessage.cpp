/*
 * Keeps HUD lines in a list, newest first, whose head carries the count and the oldest line. The
 * constructor takes both over from the former head, the destructor corrects them, and Refresh
 * walks towards older lines deleting the expired.
 */
#include "voengine/mission/NfMessage.h"

#include "voengine/core/console/NfText.h"

NfMessage::NfMessage(NfMissionList** list, const char* text, NFMESSAGE kind, float seconds)
    : NfMissionList(list), m_kind(kind), m_text(nftext::CopyText(text ? text : "<null>")), m_duration(seconds),
      m_last(this)
{
    // The base has already linked this message, so the next node is the former head: its count of
    // 3 becomes 4 here.
    if (NfMessage* older = GetNext()) {
        m_count = older->m_count + 1;
        m_last = older->m_last;
    }
}

NfMessage::~NfMessage()
{
    delete[] m_text;
    if (!IsLinked())
        return;
    NfMessage* head = static_cast<NfMessage*>(*HeadSlot());
    if (head == this) {
        // The next message becomes the head, and its own count and last may be out of date.
        if (NfMessage* next = GetNext()) {
            next->m_count = m_count - 1;
            next->m_last = m_last;
        }
        return;
    }
    if (!head)
        return;
    --head->m_count;
    if (head->m_last == this)
        head->m_last = GetPrev();
}

void NfMessage::Refresh(int64_t dt)
{
    // A message may delete itself: the older one is taken first, and
    // nothing of a deleted message is touched again.
    NfMessage* message = this;
    while (message) {
        NfMessage* older = message->GetNext();
        message->m_age += dt;
        // A duration of 2.5 s allows an age of 2500 ms; the line goes at 2501.
        if (message->m_age > int64_t(message->m_duration * 1000.0f))
            delete message;
        message = older;
    }
}
