/*
 * Keeps the server description behind one mutex, so setter and answering threads exchange whole
 * copies, never half-written ones.
 */
#include "voengine/net/NetServer.h"

void NetServer::SetServerInfo(const NetServerInfo* info)
{
    if (!info)
        return;
    std::lock_guard<std::mutex> lock(m_infoLock);
    m_info.CopyFrom(*info);
}

void NetServer::GetServerInfo(NetServerInfo* out)
{
    std::lock_guard<std::mutex> lock(m_infoLock);
    *out = m_info;
}
