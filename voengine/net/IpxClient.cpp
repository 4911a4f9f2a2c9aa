/*
 * Parses an IPX address and port into a pl::NetAddress and hands it to the datagram client
 * underneath, which runs the session. The socket is made with the emulation settings held at that
 * moment, so they must be set before Start.
 */
#include "voengine/net/IpxClient.h"

#include <cstring>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool HexBytes(const char* text, uint8_t* out, int count)
{
    for (int i = 0; i < count; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

} // namespace

bool IpxClient::ParseAddress(const char* text, uint8_t network[4], uint8_t node[6])
{
    // 8 digits, a colon and 12 digits make 21; the exact length keeps the fixed-offset reads below
    // inside the string.
    if (!text || strlen(text) != 21 || text[8] != ':')
        return false;
    return HexBytes(text, network, 4) && HexBytes(text + 9, node, 6);
}

std::unique_ptr<pl::DatagramSocket> IpxClient::CreateSocket() { return std::make_unique<pl::IpxSocket>(m_emulation); }

bool IpxClient::Connect(const char* address, int port)
{
    if (!Start()) {
        Close();
        return false;
    }
    // The current session ends before the address is checked, so a malformed address leaves the
    // client disconnected too.
    Disconnect();
    uint8_t network[4], node[6];
    if (!ParseAddress(address, network, node) || port <= 0 || port > 0xffff)
        return false;
    return Join(pl::NetAddress::Ipx(network, node, static_cast<uint16_t>(port)));
}

bool IpxClient::EnumServers(int port, const char* /*host*/)
{
    if (!IsOpen() || port <= 0 || port > 0xffff)
        return false;
    // Network 0 means the local network, and a node of all ones is the IPX broadcast.
    const uint8_t network[4] = {0, 0, 0, 0};
    const uint8_t everyone[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    return SendQuery(pl::NetAddress::Ipx(network, everyone, static_cast<uint16_t>(port)));
}
