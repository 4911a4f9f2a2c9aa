/*
 * Supplies the UDP socket and IPv4 addressing for the datagram client base. Connect starts the
 * transport, drops the previous connection, resolves the host and only then joins; EnumServers
 * needs a transport that is already open.
 */
#include "voengine/net/UdpClient.h"

#include "platform/net/HostLookup.h"
#include "platform/net/UdpSocket.h"

namespace {

bool Address(NetHostNames& names, const char* host, uint32_t* out)
{
    // The name lookup goes first and dotted notation is the fallback; a null host fails.
    return host && (names.Resolve(host, out) || pl::ParseDotted(host, out));
}

} // namespace

std::unique_ptr<pl::DatagramSocket> UdpClient::CreateSocket() { return std::make_unique<pl::UdpSocket>(); }

bool UdpClient::Connect(const char* host, int port)
{
    m_hostUnknown = false;
    if (!Start()) {
        Close();
        return false;
    }
    Disconnect();
    uint32_t address;
    if (!Address(HostNames(), host, &address)) {
        m_hostUnknown = true;
        Close();
        return false;
    }
    // Unlike an unknown host, a bad port returns without Close and leaves m_hostUnknown false.
    if (port <= 0 || port > 0xffff)
        return false;
    return Join(pl::NetAddress::Ipv4(address, static_cast<uint16_t>(port)));
}

bool UdpClient::EnumServers(int port, const char* host)
{
    if (!IsOpen() || port <= 0 || port > 0xffff)
        return false;
    uint32_t address = 0xffffffffu;
    if (host && !Address(HostNames(), host, &address))
        return false;
    return SendQuery(pl::NetAddress::Ipv4(address, static_cast<uint16_t>(port)));
}
