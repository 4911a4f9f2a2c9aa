/*
 * Answers the flush event by restarting the type ids at 1; null and other events change nothing.
 */
#include "voengine/core/NfDatabase.h"

#include "voengine/core/NfEvent.h"

NfDatabase::NfDatabase(NfMain* main) : m_main(main) {}

NfDatabase::~NfDatabase() = default;

void NfDatabase::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case EVENT_DATABASE_FLUSHIDS:
        m_nextTypeId = 1;
        break;
    default:
        break;
    }
}
