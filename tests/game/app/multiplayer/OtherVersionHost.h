#pragma once
// A host of the next protocol version on a free port of loopback, as far as
// a joiner of this version meets one: each Challenge is answered with the
// Denied such a host sends, which says why. It answers on a thread of its
// own until it goes.
#include "platform/net/UdpSocket.h"
#include "platform/sys/ByteOrder.h"
#include "voengine/net/NetProtocol.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

class OtherVersionHost {
public:
    static constexpr uint32_t kVersion = kNetProtocolVersion + 1;

    OtherVersionHost()
    {
        if (m_socket.Open(0))
            m_thread = std::thread([this] { Serve(); });
    }
    ~OtherVersionHost()
    {
        m_stop = true;
        m_socket.Shutdown();
        if (m_thread.joinable())
            m_thread.join();
    }
    OtherVersionHost(const OtherVersionHost&) = delete;
    OtherVersionHost& operator=(const OtherVersionHost&) = delete;

    bool Ok() const { return m_thread.joinable(); }
    int Port() const { return m_socket.LocalPort(); }
    // Why it refuses, as the joiner is told.
    static std::string Why()
    {
        return "another protocol version (this game speaks version " + std::to_string(kVersion) + ")";
    }

private:
    static constexpr int kWaitMs = 100;

    void Serve()
    {
        uint8_t in[kNetBufferSize];
        while (!m_stop) {
            pl::NetAddress from;
            const long n = m_socket.Receive(in, sizeof in, &from, kWaitMs);
            if (n < long(kNetHeaderSize) || pl::LoadLe32(in) != NETMSG_CHALLENGE)
                continue;
            const std::string why = Why();
            uint8_t out[kNetHeaderSize + 128] = {};
            pl::StoreLe32(out, NETMSG_DENIED);
            std::memcpy(out + kNetHeaderSize, why.data(), why.size());
            m_socket.SendTo(from, out, kNetHeaderSize + why.size());
        }
    }

    pl::UdpSocket m_socket;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
