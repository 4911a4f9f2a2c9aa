/*
 * Holds the current host and clears it when that host is destroyed, so Current does not keep
 * pointing at it; destroying another host changes nothing.
 */
#include "voengine/core/console/NfCoreHost.h"

NfCoreHost* NfCoreHost::s_current = nullptr;

NfCoreHost::~NfCoreHost()
{
    if (s_current == this)
        s_current = nullptr;
}
