#pragma once
// Face of voengine/net: the network transports.
// NetServer and NetClient are the transports a game server object (the
// core's NfServer) makes when it connects and deletes when it disconnects:
// UDP (UdpServer, UdpClient) and emulated IPX (IpxServer, IpxClient). They
// carry NetMessage values in the datagram format of NetDatagram; the game
// thread owns all their calls. NetServerInfo is the description browsers
// receive.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/net/IpxClient.h"
#include "voengine/net/IpxServer.h"
#include "voengine/net/Net.h"
#include "voengine/net/NetClock.h"
#include "voengine/net/NetDatagram.h"
#include "voengine/net/NetDatagramClient.h"
#include "voengine/net/NetDatagramServer.h"
#include "voengine/net/NetDropLog.h"
#include "voengine/net/NetHostNames.h"
#include "voengine/net/NetInbox.h"
#include "voengine/net/NetMessage.h"
#include "voengine/net/NetProtocol.h"
#include "voengine/net/NetServer.h"
#include "voengine/net/NetServerInfo.h"
#include "voengine/net/UdpClient.h"
#include "voengine/net/UdpServer.h"
