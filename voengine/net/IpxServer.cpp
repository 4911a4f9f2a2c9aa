/*
 * Opens the datagram server on an IPX socket with the emulation settings.
 */
#include "voengine/net/IpxServer.h"

bool IpxServer::Open(int port) { return NetDatagramServer::Open(std::make_unique<pl::IpxSocket>(m_emulation), port); }
