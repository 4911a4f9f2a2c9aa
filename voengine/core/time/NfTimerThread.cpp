/*
 * Sets up one interval, cutting names to 255 characters; null becomes empty.
 */
#include "voengine/core/time/NfTimerThread.h"

#include <cstdio>

NfTimerThread::NfTimerThread(const char* name, NfTimerThread* next) : m_next(next)
{
    snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}
