/*
 * Opens the datagram server base on a new UDP socket.
 */
#include "voengine/net/UdpServer.h"

#include "platform/net/UdpSocket.h"

bool UdpServer::Open(int port) { return NetDatagramServer::Open(std::make_unique<pl::UdpSocket>(), port); }
